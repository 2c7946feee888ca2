// Plays the platform game in 640x480 headless from a script, in a copy of the data directory, and
// checks what a player sees: the introduction and prompts, the banked screen at fixed points of a
// run that walks, rides an elevator and jumps, the rows below the window left black, the closing
// report, and the message of a PC without a VESA BIOS.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform_game_run.h"

namespace {

namespace fs = std::filesystem;
using platform_game_test::expected_screen;
using platform_game_test::timed_run;

const std::string introduction = "ZBK Example #63\n\n"
                                 "8-WAY SCROLLING SVGA DEMO\n"
                                 "Arrow keys move, CTRL jumps. Up/down looks in direction or "
                                 "operates\n"
                                 "elevators.  ESC quits the program.\n"
                                 "\n\nWindow Width (2-40):20\n"
                                 "\nWindow Height (2-24):12\n";

timed_run run_game(const fs::path &directory, const std::string &script,
                   const std::string &environment = "") {
    return platform_game_test::run_game("demo63", directory, script, environment);
}

std::string answers(const std::string &width, const std::string &height) {
    return platform_game_test::answers("Window Width (2-40):", "Window Height (2-24):", width,
                                       height);
}

// The screens the run saves, each at a point where nothing on it moves any more.
const expected_screen screens[] = {
    {"first.png", 0xd9d846b2153187f8,
     "the first frame: the figure landed at its start in the tower"},
    {"ride.png", 0xe3e7dcdc59795c71,
     "after the elevator ride: the figure against the low wall on the walkway", 232},
    {"jump.png", 0x3e8d14a5278a9aa5,
     "after jumping over the low wall: the figure on the next car at the tower"},
};

// Lit pixels of a saved 640x480 screen inside and outside the window's top-left
// `width` x `height` pixels.
struct lit_count {
    int inside = 0, outside = 0;
};
lit_count count_lit(const fs::path &file, int width, int height) {
    const screen_picture screen = read_picture(file);
    lit_count lit;
    if (screen.width != 640 || screen.height != 480) return {-1, -1};
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            const bool on = screen.at(x, y) != std::array<int, 3>{0, 0, 0};
            (x < width && y < height ? lit.inside : lit.outside) += on;
        }
    }
    return lit;
}

// Answers 20 and 12, then plays the elevator route.
std::string play_script(const fs::path &directory) {
    return answers("20", "12") + platform_game_test::elevator_route(directory, "101");
}

TEST(demo63_run, walks_rides_an_elevator_jumps_and_reports) {
    const run_directory directory("demo63");
    const timed_run timed = run_game(directory.path(), play_script(directory.path()));
    const program_run &run = timed.run;
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(run.output.find(introduction), 0u) << run.output;
    platform_game_test::expect_screens(directory.path(), std::begin(screens), std::end(screens),
                                       640, 480);
    for (const expected_screen &screen : screens) {
        const lit_count lit = count_lit(directory.path() / screen.file, 320, 192);
        EXPECT_GT(lit.inside, 320 * 192 / 2) << screen.file;
        EXPECT_EQ(lit.outside, 0) << screen.file;
    }
    platform_game_test::expect_report(timed, 300, 100);
}

struct window_case {
    const char *columns, *rows;
    int width, height;
};

// The largest window fills the top 640x384 pixels and the 96 rows below it are never drawn;
// answers outside the prompts' ranges are held to them (0 columns become 2, 99 rows 24).
TEST(demo63_run, the_window_covers_its_tiles_at_the_top_left_of_a_black_screen) {
    const window_case cases[] = {{"40", "24", 640, 384}, {"0", "99", 32, 384}};
    for (const window_case &c : cases) {
        const run_directory directory("demo63");
        const fs::path picture = directory.path() / "window.png";
        const std::string script = answers(c.columns, c.rows) + "wait-mode 101\nwait 500\npng " +
                                   picture.string() + "\nhold esc\nwait-mode 3\nwait 300\nquit\n";
        const program_run run = run_game(directory.path(), script).run;
        ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
        const lit_count lit = count_lit(picture, c.width, c.height);
        EXPECT_GT(lit.inside, c.width * c.height / 2) << c.columns << "x" << c.rows;
        EXPECT_EQ(lit.outside, 0) << c.columns << "x" << c.rows;
    }
}

// Without a VESA BIOS there is no banked screen to copy the window to: the game says so, goes
// back to the text mode it found and ends with code 1.
TEST(demo63_run, a_pc_without_a_vesa_bios_is_told_so) {
    const run_directory directory("demo63");
    const fs::path text = directory.path() / "screen.txt";
    const std::string script = answers("20", "12") + "wait-mode 3 3000\nwait 1000\nquit 5\n";
    const program_run run = run_game(directory.path(), script, "ZBK_VESA=none").run;
    EXPECT_EQ(run.exit_code, 1) << run.output << run.errors;
    const std::string message = "SVGA support not found. Please check for VESA driver presence.\n";
    EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Elapsed time"), std::string::npos) << run.output;
}

} // namespace
