// Display pacing (ZBK_CPU_SPEED=paced, the default in a window or headless): an unpaced loop that
// draws a picture after another gets one picture per display frame, on an idle host and on one
// whose every core is busy; a loop paced by the retrace keeps every retrace; the timer and delays
// keep real time while the loop is paced; and a program that is ending is paced no more. Each
// test needs a machine of its own (ctest runs every test in a process of its own).
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "machine.h"
#include "machine_parts.h"
#include "own_process.h"
#include "zbk.h"

extern char **environ;

namespace {

using namespace std::chrono_literals;
using steady = std::chrono::steady_clock;

class screen_pacing : public testing::Test {
  protected:
    void SetUp() override {
        SKIP_UNLESS_ALONE_IN_PROCESS();
        setenv("ZBK_FRONTEND", "none", 1);
        setenv("ZBK_CPU_SPEED", "paced", 1);
        zstartvga(); // boots the machine; mode 13h scans 70 frames a second
    }
};

// One picture: the whole screen copied from a buffer, row by row, as a game copies its window.
void draw_picture(const std::vector<uint8_t> &picture) {
    for (int row = 0; row < 200; ++row)
        std::memcpy(ztargetbits + row * 320, picture.data() + row * 320, 320);
}

// Pictures an unpaced loop draws in `duration`, per second.
double pictures_per_second(std::chrono::milliseconds duration) {
    std::vector<uint8_t> picture(64000);
    int pictures = 0;
    const auto start = steady::now();
    while (steady::now() - start < duration) {
        picture[size_t(pictures) % picture.size()] = uint8_t(pictures); // the next picture
        draw_picture(picture);
        ++pictures;
    }
    return pictures / std::chrono::duration<double>(steady::now() - start).count();
}

// Every core busy: threads that spin, and threads that start short processes one after another,
// as a build does.
class host_load {
  public:
    host_load() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned n = 0; n < cores; ++n) {
            workers_.emplace_back([this] {
                volatile unsigned counter = 0;
                while (!stop_) counter = counter + 1;
            });
            workers_.emplace_back([this] {
                char program[] = "/bin/true";
                char *arguments[] = {program, nullptr};
                while (!stop_) {
                    pid_t child = 0;
                    if (posix_spawn(&child, program, nullptr, nullptr, arguments, environ) == 0)
                        waitpid(child, nullptr, 0);
                }
            });
        }
    }
    ~host_load() {
        stop_ = true;
        for (auto &worker : workers_) worker.join();
    }

  private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> workers_;
};

TEST_F(screen_pacing, an_unpaced_loop_draws_one_picture_per_frame) {
    const double rate = pictures_per_second(1500ms);
    EXPECT_GT(rate, 60);
    EXPECT_LT(rate, 80);
}

// Seconds this thread has spent ready to run while the host ran other work.
double seconds_kept_waiting() {
    std::ifstream schedstat("/proc/thread-self/schedstat");
    double running_ns = 0, waiting_ns = 0;
    schedstat >> running_ns >> waiting_ns;
    return waiting_ns * 1e-9;
}

TEST_F(screen_pacing, holds_its_rate_while_every_core_is_busy) {
    const host_load load;
    const double waited_before = seconds_kept_waiting();
    const double rate = pictures_per_second(1500ms);
    const double share_kept_waiting = (seconds_kept_waiting() - waited_before) / 1.5;
    // Below the display's rate only by the frames the crowded host kept the loop waiting for.
    EXPECT_GT(rate, 70 * (1 - 2 * share_kept_waiting) - 5) << share_kept_waiting;
    EXPECT_LT(rate, 80);
}

TEST_F(screen_pacing, a_loop_paced_by_the_retrace_keeps_every_retrace) {
    std::vector<uint8_t> picture(64000, 7);
    int pictures = 0;
    const auto start = steady::now();
    while (steady::now() - start < 1s) {
        zawaitretrace();
        picture[size_t(pictures)] = uint8_t(pictures);
        draw_picture(picture);
        ++pictures;
    }
    const double rate = pictures / std::chrono::duration<double>(steady::now() - start).count();
    EXPECT_GT(rate, 64);
    EXPECT_LT(rate, 72);
}

std::atomic<int> ticks{0};
void count_tick() {
    ticks.fetch_add(1, std::memory_order_relaxed);
}

TEST_F(screen_pacing, the_timer_and_delays_keep_real_time_meanwhile) {
    constexpr int hundred_a_second = 11931;
    zhooktimer();
    zattachtick(count_tick, hundred_a_second);
    const auto start = steady::now();
    pictures_per_second(1000ms);
    const double seconds = std::chrono::duration<double>(steady::now() - start).count();
    zdetachtick();
    zunhooktimer();
    EXPECT_NEAR(ticks.load(), 100 * seconds, 4);

    const auto before = steady::now();
    delay(100);
    EXPECT_LT(steady::now() - before, 130ms);
}

// The exit runs this after the machine's own shutdown (it was registered before the machine
// started): pictures drawn then go at full speed.
steady::time_point exit_pictures_start;
void draw_pictures_at_exit() {
    const auto start = steady::now();
    const std::vector<uint8_t> picture(64000, 3);
    for (int n = 0; n < 70; ++n) draw_picture(picture);
    _exit(steady::now() - start < 200ms ? 0 : 1);
}

TEST(screen_pacing_at_exit, a_program_that_ends_is_paced_no_more) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(draw_pictures_at_exit);
            setenv("ZBK_FRONTEND", "none", 1);
            setenv("ZBK_CPU_SPEED", "paced", 1);
            zstartvga();
            pictures_per_second(100ms);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
