// Runs tools/ticker_check headless, holding a key for a second from the script, and checks its
// reports against the wall clock and the BIOS clock's 18.2 ticks a second.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

#include "scratch_files.h"

namespace {

struct program_run {
    int exit_code = -1;
    std::string output;
    double seconds = 0;
};

program_run run_ticker_check(const std::string &script) {
    const std::string command = "ZBK_FRONTEND=headless ZBK_SCRIPT='" + script +
                                "' '" ZBK_BINARY_DIR "/tools/ticker_check' 2>&1";
    program_run run;
    const auto start = std::chrono::steady_clock::now();
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> chunk;
    size_t got;
    while ((got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        run.output.append(chunk.data(), got);
    const int status = pclose(pipe);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(ticker_check, ticks_follow_the_wall_clock_and_the_bios_clock_keeps_its_rate) {
    scratch_directory scratch;
    const std::string script = scratch.path("hold.txt");
    // The last line ends a run that hangs (exit code 3) instead of waiting for ever.
    std::ofstream(script) << "wait-text let it go\nhold a\nwait 1000\nrelease a\n"
                             "wait-text \"BIOS ticks\" 20000\n";
    const program_run run = run_ticker_check(script);
    ASSERT_EQ(run.exit_code, 0) << run.output;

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
    EXPECT_LE(elapsed, run.seconds * 100) << "no more ticks than the run had time for";
    EXPECT_GE(elapsed, in_loop);
    EXPECT_NEAR(bios, in_loop * 11931.0 / 65536, 1.0) << "18.2 BIOS ticks a second";
}

} // namespace
