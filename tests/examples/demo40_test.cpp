// Plays the menu demo headless, with the mouse and with the keyboard alone, and checks what a
// user sees: the introduction, the drop-downs under their titles in their colours, choices that
// change nothing, and QUIT, which ends the program in text mode.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "headless_run.h"
#include "machine.h"
#include "run_directory.h"
#include "sprite_screen.h"
#include "zbk.h"

namespace {

namespace fs = std::filesystem;

const std::string introduction =
    "ZBK Example #40\n\n"
    "Some simple drop-down menus are created. Choose the QUIT menu to end the\n"
    "program.\n"
    "\n\nPress any key to continue.\n";
const std::string start = "wait-text \"Press any key to continue.\"\n"
                          "press space\n"
                          "wait-mode 13\n"
                          "wait 500\n";

const rgb menu_grey = {161, 161, 161}; // entry 254, (40, 40, 40)
const rgb light_red = {255, 85, 85};   // entry 12 of the default palette, menu 2's fill
const rgb black = {0, 0, 0};

std::string point(int x, int y) {
    return "mouse " + std::to_string(x) + " " + std::to_string(y) + "\nwait 200\n";
}
std::string press(const std::string &key) {
    return "press " + key + "\nwait 150\n";
}

class demo40_run : public ::testing::Test {
  protected:
    void SetUp() override {
        virtual_pc::use_virtual_clock();
        // Where the titles stand in the little font: each starts where the one before ends.
        font *little = zfetchfont((directory_.path() / "little.zfn").c_str());
        ASSERT_NE(little, nullptr);
        int x = 0;
        for (int i = 0; i < 4; ++i) {
            title_x_[i] = x;
            x += zmeasuretextwidth(titles_[i], little);
        }
        bar_bottom_ = zmeasuretextheight(titles_[0], little) + 2;
        zdiscardfont(little);
    }
    std::string save(const std::string &name) const { return directory_.save(name); }
    screen_picture picture(const std::string &name) const {
        return read_picture(directory_.picture_path(name));
    }
    program_run play(const std::string &script, const std::string &environment = "") const {
        return run_headless(ZBK_BINARY_DIR "/examples/demo40", directory_.path(), script,
                            environment);
    }
    // A pixel just inside the top-left corner of title i's drop-down.
    rgb drop_down_corner(const screen_picture &screen, int i) const {
        return screen.at(title_x_[i] + 1, bar_bottom_ + 2);
    }

    const char *titles_[4] = {" QUIT  ", " MENU1  ", " MENU2 ", " MENU3  "};
    run_directory directory_{"demo40"};
    int title_x_[4] = {};
    int bar_bottom_ = 0;
};

TEST_F(demo40_run, the_mouse_opens_the_titles_drop_downs_and_quit_ends_the_program) {
    const program_run run =
        play(start + save("closed") + point(title_x_[1] + 3, 3) + save("menu1") +
             point(title_x_[2] + 3, 3) + save("menu2") + point(3, 3) + point(6, bar_bottom_ + 6) +
             "click\nwait-mode 3 3000\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.output, introduction);
    const screen_picture closed = picture("closed"), menu1 = picture("menu1"),
                         menu2 = picture("menu2");
    ASSERT_EQ(menu2.width, 320) << run.errors;
    EXPECT_TRUE(same_colour(closed.at(200, 1), menu_grey)) << "the bar";
    EXPECT_TRUE(same_colour(drop_down_corner(closed, 1), black));
    EXPECT_TRUE(same_colour(drop_down_corner(menu1, 1), menu_grey));
    EXPECT_TRUE(same_colour(drop_down_corner(menu2, 2), light_red));
    // Menu 1 is taller than menu 2: its lower part shows the empty screen again.
    EXPECT_TRUE(same_colour(menu1.at(title_x_[1] + 1, bar_bottom_ + 76), menu_grey));
    EXPECT_TRUE(same_colour(menu2.at(title_x_[1] + 1, bar_bottom_ + 76), black));
}

TEST_F(demo40_run, without_a_mouse_f10_the_arrows_and_enter_choose_and_quit) {
    const program_run run = play(
        start + save("closed") + press("f10") + save("menu0") + press("right") + press("right") +
            press("down") + press("down") + save("choice2") + press("enter") + save("chosen") +
            press("f10") + press("down") + press("enter") + "wait-mode 3 3000\n",
        "ZBK_MOUSE=none");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.output, introduction);
    const screen_picture menu0 = picture("menu0"), choice2 = picture("choice2"),
                         chosen = picture("chosen");
    ASSERT_EQ(chosen.width, 320) << run.errors;
    EXPECT_TRUE(same_colour(drop_down_corner(picture("closed"), 0), black));
    EXPECT_TRUE(same_colour(drop_down_corner(menu0, 0), menu_grey));
    EXPECT_TRUE(same_colour(drop_down_corner(choice2, 2), light_red));
    EXPECT_TRUE(same_colour(drop_down_corner(chosen, 2), black))
        << "Choice #2 closes its menu and the program goes on";
}

} // namespace
