// Runs the VESA mode menu and SVGA cursor demo headless: the introduction, the adapter report and
// the menu of the card's 256-colour modes on their text rows, the chosen mode's report, then in
// 640x480 the cursor where the mouse puts it over lines fanning out from the top-left corner,
// and alone, held inside the screen at the pointer's limit, leaving no trace where it was.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "headless_run.h"
#include "run_directory.h"
#include "vesa_menu_run.h"

namespace {

const std::string introduction = "ZBK Example #66\n\n"
                                 "This program creates a 256 color mouse cursor in SVGA.\n"
                                 "Press any key to begin.\n";
const std::string mode_report = "\nMode 101 selected.\n\n"
                                "X resolution :   640\nY resolution :   480\n"
                                "Banks: 1\nWindow Granularity : 64\nWindow size in Kb  : 64\n"
                                "Window A Segment   : a000\nWindow B Segment   : 0\n"
                                "\n\nPRESS ANY KEY TO ENTER GRAPHICS MODE\n";

using colour = std::array<int, 3>;
constexpr colour outline{16, 16, 16}, body{255, 255, 255}, black{0, 0, 0};

// The arrow of svgacurs.spr with its tip at (x, y): outline down its left edge, white inside.
bool shows_arrow(const screen_picture &screen, int x, int y) {
    return screen.at(x, y) == outline && screen.at(x, y + 14) == outline &&
           screen.at(x + 1, y + 2) == body && screen.at(x + 7, y + 9) == body &&
           screen.at(x + 8, y + 15) == outline;
}

int lit_pixels(const screen_picture &screen) {
    int lit = 0;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) lit += screen.at(x, y) != black;
    return lit;
}

// The cursor is lifted and put back every frame, so a saved screen may catch it lifted: each
// stage saves three screens, of which one must show it.
std::string save_screens(const run_directory &directory, const std::string &name) {
    std::string script;
    for (int i = 0; i < 3; ++i) script += directory.save(name + std::to_string(i)) + "wait 70\n";
    return script;
}

std::vector<screen_picture> read_screens(const run_directory &directory, const std::string &name) {
    std::vector<screen_picture> screens;
    for (int i = 0; i < 3; ++i)
        screens.push_back(read_picture(directory.picture_path(name + std::to_string(i))));
    return screens;
}

// Picks 640x480 (one key past 640x400), points the mouse at (100, 50) of the 320x200 pointer
// scale while lines are drawn, then with a key moves on to the cursor alone and pushes the
// pointer past the bottom-right corner.
TEST(demo66_run, the_cursor_follows_the_mouse_over_the_lines_and_stays_on_the_screen) {
    const run_directory directory("demo66");
    const std::string menu = (directory.path() / "menu.txt").string();
    const std::string script =
        "wait-text \"Press any key to begin.\"\ntype x\n" + vesa_menu_test::pick_mode(1, menu) +
        "wait-text \"PRESS ANY KEY TO ENTER GRAPHICS MODE\"\ntype x\nwait-mode 101\n"
        "mouse 100 50\nwait 1000\n" +
        save_screens(directory, "lines") + "type x\nwait 300\nmouse 319 199\nwait 300\n" +
        save_screens(directory, "alone") + "type x\nwait-mode 3\nquit\n";
    const program_run run = run_headless(ZBK_BINARY_DIR "/examples/demo66", directory.path(),
                                         script, "ZBK_CPU_SPEED=paced");
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(run.output.find(introduction + vesa_menu_test::adapter_identity +
                              "Memory on card: 4096k\n"),
              0u)
        << run.output;
    EXPECT_NE(run.output.find(mode_report), std::string::npos) << run.output;
    const std::vector<std::string> rows = {"640  x 400  x 256", "640  x 480  x 256",
                                           "800  x 600  x 256", "1024 x 768  x 256", ""};
    EXPECT_EQ(vesa_menu_test::screen_rows(menu, 13, 17), rows);

    // The program lifts and redraws its cursor inside the retrace: every frame shows it.
    for (const screen_picture &screen : read_screens(directory, "lines")) {
        ASSERT_EQ(screen.width, 640);
        EXPECT_TRUE(shows_arrow(screen, 200, 120));
        EXPECT_GT(lit_pixels(screen), 2000) << "the lines";
    }
    // 640x480 with a 16x16 cursor: the pointer stops at (311, 192), the cursor's tip at (622, 460).
    for (const screen_picture &screen : read_screens(directory, "alone")) {
        ASSERT_EQ(screen.width, 640);
        EXPECT_TRUE(shows_arrow(screen, 622, 460));
        EXPECT_FALSE(shows_arrow(screen, 200, 120)) << "the cursor's old place is restored";
    }
}

// Without a VESA BIOS the program says so after its introduction and ends with code 1.
TEST(demo66_run, a_pc_without_a_vesa_bios_is_told_so) {
    vesa_menu_test::expect_missing_vesa_bios_message(
        "demo66", "wait-text \"Press any key to begin.\"\ntype x\n", introduction);
}

} // namespace
