// Runs tools/ticker_check headless, holding a key for a second from the script, and checks its
// reports against the wall clock and the BIOS clock's 18.2 ticks a second.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "headless_run.h"
#include "scratch_files.h"

namespace {

// Runs the tool and tells how long it took.
program_run run_ticker_check(const std::string &directory, const std::string &script,
                             double &seconds) {
    const auto start = std::chrono::steady_clock::now();
    program_run run = run_headless(ZBK_BINARY_DIR "/tools/ticker_check", directory, script);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

TEST(ticker_check, ticks_follow_the_wall_clock_and_the_bios_clock_keeps_its_rate) {
    scratch_directory scratch;
    // The last line ends a run that hangs (exit code 3) instead of waiting for ever.
    const std::string script = "wait-text let it go\nhold a\nwait 1000\nrelease a\n"
                               "wait-text \"BIOS ticks\" 20000\n";
    double seconds = 0;
    const program_run run = run_ticker_check(scratch.path(""), script, seconds);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;

    std::smatch report;
    ASSERT_TRUE(std::regex_search(
        run.output, report,
        std::regex("\nElapsed time \\(hundredths of seconds\\): (\\d+)\n# updates: (\\d+)\n"
                   "Time per update \\(hundredths of seconds\\): [0-9.e+-]+\n"
                   "Average frame rate: [0-9]+\\.[0-9]{2} frames/sec\n"
                   "Ticks while the key was down: (\\d+)\n"
                   "Ticks in the loop: (\\d+), BIOS ticks: (\\d+)\n")))
        << run.output;
    const int elapsed = std::stoi(report[1]), updates = std::stoi(report[2]);
    const int held = std::stoi(report[3]), in_loop = std::stoi(report[4]);
    const int bios = std::stoi(report[5]);

    EXPECT_GT(updates, 0);
    EXPECT_NEAR(held, 100, 6) << "a second of real time, at 100 ticks a second";
    EXPECT_LE(elapsed, seconds * 100) << "no more ticks than the run had time for";
    EXPECT_GE(elapsed, in_loop);
    EXPECT_NEAR(bios, in_loop * 11931.0 / 65536, 1.0) << "18.2 BIOS ticks a second";
}

} // namespace
