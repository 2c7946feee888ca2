// Plays the platform game headless from a script, in a copy of the data directory, and checks
// what a player sees: the introduction and prompts, the screen at fixed points of a run that
// walks, rides an elevator and jumps, and the closing report.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform_game_run.h"

namespace {

namespace fs = std::filesystem;
using platform_game_test::expected_screen;
using platform_game_test::timed_run;

const std::string introduction = "ZBK Example #62\n\n"
                                 "8-WAY SCROLLING DEMO\n"
                                 "Arrow keys move, CTRL jumps. Up/down looks in direction or "
                                 "operates\n"
                                 "elevators.  ESC quits the program.\n"
                                 "\n\nWindow Width (2-20):20\n"
                                 "\nWindow Height (2-12):12\n";

timed_run run_game(const fs::path &directory, const std::string &script) {
    return platform_game_test::run_game("demo62", directory, script);
}

// The screens the run saves, each at a point where nothing on it moves any more.
const expected_screen screens[] = {
    {"first.png", 0xf35feafd6241ddf8,
     "the first frame: the figure landed at its start in the tower"},
    {"ride.png", 0x3ca25d0441a604f8,
     "after the elevator ride: the figure against the low wall on the walkway"},
    {"jump.png", 0x12ce8c79e3b77a33,
     "after jumping over the low wall: the figure on the next car at the tower"},
};

std::string answers(const std::string &width, const std::string &height) {
    return platform_game_test::answers("Window Width (2-20):", "Window Height (2-12):", width,
                                       height);
}

// Esc ends the game; the script waits for the report in text mode and ends.
const std::string quit_with_esc = "hold esc\nwait-mode 3\nwait 300\nquit\n";

// Answers 20 and 12, then plays the elevator route.
std::string play_script(const fs::path &directory) {
    return answers("20", "12") + platform_game_test::elevator_route(directory, "13");
}

TEST(demo62_run, walks_rides_an_elevator_jumps_and_reports) {
    const run_directory directory("demo62");
    const timed_run timed = run_game(directory.path(), play_script(directory.path()));
    const program_run &run = timed.run;
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(run.output.find(introduction), 0u) << run.output;

    platform_game_test::expect_screens(directory.path(), std::begin(screens), std::end(screens),
                                       320, 200);
    // The loop ran through the 3.4 s of the script's waits; the scripted moves alone take more
    // than a hundred frames.
    platform_game_test::expect_report(timed, 300, 100);
}

// Answers outside the prompts' ranges are held to them: 0 columns become 2, 99 rows 12, so the
// window is 32x192 pixels at the top left of the otherwise black screen.
TEST(demo62_run, window_sizes_are_held_to_the_prompts_ranges) {
    const run_directory directory("demo62");
    const fs::path picture = directory.path() / "window.png";
    const std::string script = answers("0", "99") +
                               "wait-mode 13\n"
                               "wait 500\n"
                               "png " +
                               picture.string() +
                               "\n"
                               "hold esc\n"
                               "wait-mode 3\n"
                               "wait 300\n"
                               "quit\n";
    const program_run run = run_game(directory.path(), script).run;
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const screen_picture screen = read_picture(picture);
    ASSERT_EQ(screen.width, 320);
    ASSERT_EQ(screen.height, 200);
    int lit_inside = 0, lit_outside = 0;
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            const bool lit = screen.at(x, y) != std::array<int, 3>{0, 0, 0};
            (x < 32 && y < 192 ? lit_inside : lit_outside) += lit;
        }
    }
    EXPECT_GT(lit_inside, 32 * 192 / 2);
    EXPECT_EQ(lit_outside, 0);
}

// A level whose object records go on far past the game's 101, with image numbers past its 52
// images, near the start where the first frame paints them: the game keeps to its own arrays,
// plays and reports as usual.
TEST(demo62_run, a_level_with_more_objects_and_images_than_the_game_holds_still_plays) {
    const run_directory directory("demo62");
    const fs::path level = directory.path() / "mun.zmp";
    std::string bytes = file_text(level);
    const auto word_at = [&](size_t at) {
        return uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8;
    };
    const size_t count_at = 6 + 2 * size_t(word_at(2)) * size_t(word_at(4)) + 512;
    ASSERT_GT(bytes.size(), count_at + 2);
    const int records = 3000;
    bytes.resize(count_at);
    const auto append_word = [&](int value) {
        bytes.push_back(char(value & 0xFF));
        bytes.push_back(char(value >> 8 & 0xFF));
    };
    append_word(records);
    for (int i = 0; i < records; ++i) {
        bytes.push_back(char(0xFF));
        append_word(16 + i % 16 * 16);
        append_word(200 + i / 16 % 8 * 8);
        append_word(i % 2 ? 52 + i : 0xFFFF - i);
    }
    std::ofstream(level, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));

    const std::string script = answers("20", "12") +
                               "wait-mode 13\nwait 500\nhold right\nwait 500\nrelease right\n" +
                               quit_with_esc;
    const program_run run = run_game(directory.path(), script).run;
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("\nElapsed time (hundredths of seconds): "), std::string::npos)
        << run.output;
}

// The game cannot run without its tiles, figures or level: it names the missing file and ends
// with code 1.
TEST(demo62_run, a_missing_data_file_is_named) {
    for (const char *name : {"munchmap.spr", "munchkin.spr", "mun.zmp"}) {
        const run_directory directory("demo62");
        fs::remove(directory.path() / name);
        const std::string script = answers("20", "12") + "wait 2000\nquit 5\n";
        const program_run run = run_game(directory.path(), script).run;
        EXPECT_EQ(run.exit_code, 1) << name << "\n" << run.output << run.errors;
        EXPECT_NE(run.output.find(std::string("Cannot read ") + name + ".\n"), std::string::npos)
            << run.output;
    }
}

} // namespace
