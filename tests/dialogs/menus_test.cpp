// The drop-down menus on the virtual clock with the ROM font (8 pixels a character, 8 rows):
// box sizes, where drop-downs open, what the pointer highlights, opens, closes and chooses by
// mouse and by keyboard, and what the bar's erasure gives back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "canvas.h"
#include "machine.h"
#include "own_process.h"
#include "typed_keys.h"
#include "zbk.h"

// Titles 24, 40, 24 and 16 pixels wide: at x = 0, 24, 64 and 88.
const char *bartitles[10] = {"ABC", "DEFGH", "IJK", "LM"};

namespace {

using virtual_pc::mouse_buttons::left;

// The F10 code is also the ASCII code of a capital D, which the keyboard test uses.
constexpr uint8_t f10_key = 0x44, up_key = 0x48, right_key = 0x4D, down_key = 0x50;
constexpr int bar_height = 10; // 8-row titles

// Fills slots from 0 up and leaves the others as they are; an empty slot still takes up two rows
// in the box.
void fill_menu(int menu, const std::vector<const char *> &texts) {
    for (size_t slot = 0; slot < texts.size(); ++slot)
        std::strcpy(dropmenus[menu].entries[slot], texts[slot]);
}

// The screen's pixel colours in a rectangle, row by row.
std::vector<uint8_t> screen_area(int x1, int y1, int x2, int y2) {
    std::vector<uint8_t> pixels;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) pixels.push_back(target_pixel(x, y));
    return pixels;
}

void point_at(int x, int y) {
    // The mouse driver counts 640 columns across the 320 pixels of mode 13h, so x is doubled:
    // pixel 30 is mouse column 60.
    virtual_pc::mouse_move_to(2 * x, y);
}

class menus : public ::testing::Test {
  protected:
    // Not SetUp, because a test chooses whether a mouse exists, and that must be settled before
    // the menus are prepared.
    void start(bool with_mouse) {
        virtual_pc::use_virtual_clock();
        zstartvga();
        virtual_pc::set_mouse_driver_installed(with_mouse);
        // Neighbouring pixels differ, so a restored area cannot be mistaken for one filled with a
        // flat colour.
        for (int x = 0; x < 320; ++x)
            for (int y = 0; y < 200; ++y) target_pixel(x, y) = uint8_t(x ^ y);
        fill_menu(0, {"QUIT"});
        fill_menu(1, {"TENLETTERS", "TWO", "SIX"});
        fill_menu(2, {"A", "B"});
        fill_menu(3, {"E0", "E1", "E2"});
        // Set before zpreparemenus, as the fill, edge and ink are found again in the prepared
        // menus.
        zmenuhighlight = 144;
        zmenubarfill = 254;
        zmenubaredge = 255;
        zmenubarink = 1;
        zpreparemenus();
        zdrawmenubar();
    }
    // Also runs after a test that has erased the bar itself, so erasing twice in a row has to be
    // harmless.
    void TearDown() override { zerasemenubar(); }
};

TEST_F(menus, boxes_fit_their_widest_entry_and_every_slot_adds_two_rows) {
    start(true);
    EXPECT_EQ(zmenubarheight, bar_height);
    // TENLETTERS is 10 * 8 = 80 pixels wide, and the box adds 10.
    EXPECT_EQ(dropmenus[1].boxwidth, 90);
    EXPECT_EQ(dropmenus[1].boxheight, 10 + 3 * 10 + 7 * 2);
    EXPECT_EQ(dropmenus[0].boxheight, 10 + 10 + 9 * 2) << "nine empty slots add 18";
    // A menu without entries keeps the bare margins: 10 wide, and 10 + 10 * 2 = 30 high.
    EXPECT_EQ(dropmenus[5].boxwidth, 10);
    EXPECT_EQ(dropmenus[5].boxheight, 30);
    EXPECT_EQ(dropmenus[1].fillcolour, 254);
    EXPECT_EQ(dropmenus[1].edgecolour, 255);
    EXPECT_EQ(dropmenus[1].inkcolour, 1);
    EXPECT_EQ(zmenumouse, 1);
    EXPECT_EQ(zptrx.load(), 319);
    EXPECT_EQ(zptry.load(), 199);
}

TEST_F(menus, each_title_opens_its_drop_down_under_it_kept_on_the_screen) {
    start(true);
    const int titles_x[] = {0, 24, 64, 88};
    for (int m = 0; m < 4; ++m) {
        point_at(titles_x[m] + 2, 3);
        EXPECT_EQ(zpollmenus(), -1);
        EXPECT_EQ(zmenuopen, m);
        EXPECT_EQ(zmenudropx, titles_x[m]);
    }
    // 250 + 100 would pass the right edge, so the box moves left to 319 - 100 = 219.
    dropmenus[0].boxwidth = 100;
    zopendropdown(0, 250);
    EXPECT_EQ(zmenudropx, 219);
}

TEST_F(menus, moving_along_the_bar_swaps_drop_downs_and_restores_the_screen) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    start(true);
    // Stops at column 63 because the box of menu 2 opens at column 64 and covers the rest of the
    // old one.
    const std::vector<uint8_t> under_menu1 = screen_area(24, 11, 63, 65);
    point_at(30, 3);
    zpollmenus();
    ASSERT_EQ(zmenuopen, 1);
    EXPECT_NE(screen_area(24, 11, 63, 65), under_menu1);
    point_at(70, 3);
    zpollmenus();
    EXPECT_EQ(zmenuopen, 2);
    EXPECT_EQ(screen_area(24, 11, 63, 65), under_menu1);
}

TEST_F(menus, the_box_stays_open_down_to_the_row_below_it_and_within_its_columns) {
    struct leave_case {
        int x, y;
        bool stays;
    };
    start(true);
    for (const leave_case &c : {leave_case{30, 66, true}, leave_case{30, 67, false},
                                leave_case{113, 40, true}, leave_case{114, 40, false}}) {
        // Leaving closes the box, so each case opens it again. It starts at (24, 11) and is 90 by
        // 54: column 24 + 90 = 114 is already outside, while row 66 still counts as inside.
        point_at(30, 3);
        zpollmenus();
        ASSERT_EQ(zmenuopen, 1);
        point_at(c.x, c.y);
        zpollmenus();
        // 11 means that no box is open.
        EXPECT_EQ(zmenuopen, c.stays ? 1 : 11) << c.x << "," << c.y;
    }
}

TEST_F(menus, the_entry_under_the_pointer_is_highlighted_and_a_button_chooses_it) {
    start(true);
    point_at(90, 3);
    zpollmenus();
    point_at(90, 26);
    EXPECT_EQ(zpollmenus(), -1);
    EXPECT_EQ(zmenuentry, 1);
    point_at(90, 37);
    EXPECT_EQ(zpollmenus(), -1);
    EXPECT_EQ(zmenuentry, 2);
    const std::vector<uint8_t> entry2 = screen_area(92, 35, 108, 42);
    EXPECT_NE(std::find(entry2.begin(), entry2.end(), 144), entry2.end()) << "highlighted";
    virtual_pc::mouse_button_down(left);
    // A choice is menu * 10 + entry, here 3 * 10 + 2. The button is still down at the next poll,
    // which must not choose again.
    EXPECT_EQ(zpollmenus(), 32);
    EXPECT_EQ(zmenuopen, 11);
    EXPECT_EQ(zpollmenus(), -1);
    virtual_pc::mouse_button_up(left);
}

TEST_F(menus, without_a_mouse_f10_the_arrows_enter_and_esc_drive_the_menus) {
    start(false);
    EXPECT_EQ(zmenumouse, 0);
    EXPECT_EQ(zpollmenus(), -1);
    EXPECT_EQ(zmenuopen, 11) << "nothing opens before F10";
    press_key(f10_key);
    zpollmenus();
    EXPECT_EQ(zmenuopen, 0);
    press_key(right_key, true);
    zpollmenus();
    EXPECT_EQ(zmenuopen, 1);
    press_key(down_key, true);
    zpollmenus();
    EXPECT_EQ(zmenuentry, 0);
    press_key(down_key, true);
    zpollmenus();
    EXPECT_EQ(zmenuentry, 1);
    type_keys("\r");
    // Here 11 is menu 1, entry 1; in zmenuopen on the next line it means that no box is open.
    EXPECT_EQ(zpollmenus(), 11);
    EXPECT_EQ(zmenuopen, 11);
    type_keys("D");
    zpollmenus();
    EXPECT_EQ(zmenuopen, 0) << "a plain D is F10's code";
    type_keys("\x1b");
    zpollmenus();
    EXPECT_EQ(zmenuopen, 11);
}

TEST_F(menus, enter_with_no_box_open_chooses_the_next_entry_reached) {
    start(false);
    type_keys("\r");
    EXPECT_EQ(zpollmenus(), -1);
    press_key(f10_key);
    // The earlier Enter is still pending, but opening the box reaches no entry; Down then reaches
    // entry 0 of menu 0, and the result is 0.
    EXPECT_EQ(zpollmenus(), -1);
    press_key(down_key, true);
    EXPECT_EQ(zpollmenus(), 0);
}

TEST_F(menus, down_past_the_last_entry_keeps_the_highlight_and_chooses_nothing) {
    start(false);
    press_key(f10_key);
    zpollmenus();
    press_key(right_key, true);
    zpollmenus();
    // Three presses reach entry 2, the last one. The fourth moves the pointer below it, where no
    // entry can be chosen, while the highlight stays.
    for (int k = 0; k < 4; ++k) {
        press_key(down_key, true);
        zpollmenus();
    }
    EXPECT_EQ(zmenuentry, 2);
    EXPECT_EQ(zmenuopen, 1) << "just below the last entry is still inside";
    type_keys("\r");
    EXPECT_EQ(zpollmenus(), -1);
    press_key(up_key, true);
    EXPECT_EQ(zpollmenus(), 11) << "Up goes to entry 1, and the Enter still stands";
}

TEST_F(menus, left_on_the_first_title_and_right_on_the_last_change_nothing) {
    start(false);
    press_key(f10_key);
    zpollmenus();
    press_key(0x4B, true);
    zpollmenus();
    EXPECT_EQ(zmenuopen, 0);
    // More presses than there are titles: the walk must stop at the last title, not at the last
    // slot of the array.
    for (int k = 0; k < 5; ++k) {
        press_key(right_key, true);
        zpollmenus();
    }
    EXPECT_EQ(zmenuopen, 3);
}

TEST_F(menus, aiming_at_an_entry_with_no_box_open_steps_over_empty_heights) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    start(false);
    zaimmenupointer(1, 2);
    EXPECT_EQ(zmenupointerx, 24);
    // Slots 0 and 1 of menu 1 hold text, yet with no box open each counts as just two rows: 10 + 6
    // + 4 = 20.
    EXPECT_EQ(zmenupointery, bar_height + 6 + 2 * 2);
    zaimmenupointer(-3, 25);
    EXPECT_EQ(zmenupointerx, 0) << "menu numbers are limited to 0-9";
    // Entry 25 is limited to 9 as well, which gives 10 + 6 + 18 = 34.
    EXPECT_EQ(zmenupointery, bar_height + 6 + 9 * 2);
}

TEST_F(menus, erasing_the_bar_restores_it_but_leaves_an_open_drop_down) {
    start(true);
    // Takes away the bar drawn by start, so that the picture beneath it can be recorded.
    zerasemenubar();
    const std::vector<uint8_t> under_bar = screen_area(0, 0, 319, bar_height);
    zdrawmenubar();
    EXPECT_NE(screen_area(0, 0, 319, bar_height), under_bar);
    point_at(30, 3);
    zpollmenus();
    const std::vector<uint8_t> drop_down = screen_area(24, 11, 114, 65);
    zconcealpointer();
    zerasemenubar();
    EXPECT_EQ(screen_area(0, 0, 319, bar_height), under_bar);
    EXPECT_EQ(screen_area(24, 11, 114, 65), drop_down);
    // The saved background of the drop-down is given up although the box is still on the screen.
    EXPECT_EQ(zmenudropblock, nullptr);
}

} // namespace
