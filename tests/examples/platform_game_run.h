// What the end-to-end tests of the two platform games share: a timed headless run, picture
// checksums, the prompts' answers and the closing report's check.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>

#include "headless_run.h"
#include "run_directory.h"

namespace platform_game_test {

namespace fs = std::filesystem;

struct timed_run {
    program_run run;
    double seconds = 0;
};

// At a fifth of a host core the run is quick, and each scripted step still has frames to spare.
inline timed_run run_game(const std::string &program, const fs::path &directory,
                          const std::string &script, const std::string &environment = "") {
    const auto start = std::chrono::steady_clock::now();
    timed_run timed{run_headless(std::string(ZBK_BINARY_DIR "/examples/") + program, directory,
                                 script, "ZBK_CPU_SPEED=20 " + environment)};
    timed.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return timed;
}

// FNV-1a over the pixels of a screen's first `columns` columns (0: all of them); 0 for no
// picture of that size.
inline uint64_t screen_checksum(const fs::path &file, int width, int height, int columns = 0) {
    const screen_picture picture = read_picture(file);
    if (picture.width != width || picture.height != height) return 0;
    if (columns == 0) columns = width;
    uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < columns; ++x)
            for (int component : picture.at(x, y))
                hash = (hash ^ uint8_t(component)) * 1099511628211ull;
    return hash;
}

// A screen a run saves, at a point where nothing on it moves any more. To renew a checksum after
// the tiles, the figures or the level changed on purpose: run the test, look at the picture it
// names in its failure (the run's directory is kept), and take the checksum the failure prints.
struct expected_screen {
    const char *file;
    uint64_t checksum;
    const char *what;
    int columns =
        0; // the checksum's columns: those a creature that walks at frame rate never reaches
};

inline void expect_screens(const fs::path &directory, const expected_screen *first,
                           const expected_screen *last, int width, int height) {
    for (const expected_screen *screen = first; screen != last; ++screen) {
        const fs::path file = directory / screen->file;
        const uint64_t checksum = screen_checksum(file, width, height, screen->columns);
        EXPECT_EQ(checksum, screen->checksum)
            << screen->what << ": " << file << " has checksum 0x" << std::hex << checksum;
    }
}

// The script lines that answer the two window-size prompts.
inline std::string answers(const std::string &width_prompt, const std::string &height_prompt,
                           const std::string &width, const std::string &height) {
    return "wait-text \"" + width_prompt + "\"\ntype " + width + "\\n\nwait-text \"" +
           height_prompt + "\"\ntype " + height + "\\n\n";
}

// The closing report of pattern R1: elapsed hundredths T, frames F, T / F and the frame rate
// F / (T / 100), from a loop that ran at least `least_ticks` and `least_frames`.
inline void expect_report(const timed_run &timed, double least_ticks, double least_frames) {
    const std::regex report(R"(\nElapsed time \(hundredths of seconds\): (\d+)\n)"
                            R"(# updates: (\d+)\n[^\n]*[ :]([0-9][0-9.e+-]*)\n)"
                            R"(Average frame rate: (\d+\.\d\d) frames/sec\n$)");
    std::smatch numbers;
    ASSERT_TRUE(std::regex_search(timed.run.output, numbers, report)) << timed.run.output;
    const double ticks = std::stod(numbers[1]), frames = std::stod(numbers[2]);
    EXPECT_GE(ticks, least_ticks);
    EXPECT_LE(ticks, timed.seconds * 100 + 10) << "timed at real speed";
    EXPECT_GE(frames, least_frames);
    EXPECT_NEAR(std::stod(numbers[3]), ticks / frames, ticks / frames * 1e-4);
    EXPECT_NEAR(std::stod(numbers[4]), frames / (ticks * 0.01), 0.01);
}

// After the prompts' answers, once graphics mode `mode` is on (hex): walks right onto the car,
// rides it up with Right still held, which walks the figure off at the top and on to the low
// wall, then jumps over the wall with Ctrl until the tower's wall stops it on the second car,
// saving first.png, ride.png and jump.png in `directory` on the way; Esc ends the game. Each
// step is held long enough to end against a wall, so the screens do not depend on the frame
// rate.
inline std::string elevator_route(const fs::path &directory, const std::string &mode) {
    const auto png = [&](const char *file) { return "png " + (directory / file).string() + "\n"; };
    return "wait-mode " + mode +
           "\n"
           "wait 500\n" +
           png("first.png") +
           "hold right\n"
           "wait 500\n"
           "hold up\n"
           "wait 800\n"
           "release up\n"
           "wait 400\n" +
           png("ride.png") +
           "hold ctrl\n"
           "wait 800\n"
           "release ctrl\n"
           "wait 400\n" +
           png("jump.png") +
           "release right\n"
           "hold esc\n"
           "wait-mode 3\n"
           "wait 300\n"
           "quit\n";
}

} // namespace platform_game_test
