#include "front_end_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace frontend {
namespace {

using namespace std::chrono_literals;

// A window stuck in its GL driver: the body never returns and never reports. The stop gives up
// after the stall limit and ends the process with the program's exit code.
TEST(front_end_thread, a_stop_ends_the_process_with_the_exit_code_when_the_body_stalls) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            front_end_thread thread(200ms);
            thread.start([](const stop_signal &) {
                for (;;) std::this_thread::sleep_for(1h);
            });
            thread.stop(7);
        },
        testing::ExitedWithCode(7), "front end stopped answering");
}

// A window kept open after the stop, reporting as it goes, is waited for well past the limit.
TEST(front_end_thread, a_stop_waits_for_a_body_that_reports_progress) {
    std::atomic<bool> done{false};
    front_end_thread thread(2s);
    thread.start([&done](const stop_signal &signal) {
        while (signal.sleep_for(1h)) {
        }
        const auto until = std::chrono::steady_clock::now() + 2500ms;
        while (std::chrono::steady_clock::now() < until) {
            signal.report_progress();
            std::this_thread::sleep_for(10ms);
        }
        done = true;
    });
    thread.stop(0);
    EXPECT_TRUE(done);
}

} // namespace
} // namespace frontend
