// Plays the file selector demo headless with a scripted mouse and keyboard and checks what a
// user sees: the introduction, the dialog over the random lines, the chosen block at the
// top-left corner, drives, directories, scrolling, the mask buttons, the title drag and CANCEL.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "headless_run.h"
#include "machine.h"
#include "run_directory.h"
#include "sprite_screen.h"
#include "zbk.h"

namespace {

namespace fs = std::filesystem;

const std::string introduction = "ZBK Example #47\n\n"
                                 "The file selector is used to select and load a block file.\n"
                                 "\n\nPress any key to continue.\n";
const std::string start = "wait-text \"Press any key to continue.\"\n"
                          "press space\n"
                          "wait-mode 13\n"
                          "wait 500\n";
// For runs that end with a block on the screen, which stays until a key is pressed. Cancelled runs
// leave this out, because CANCEL returns to text mode without one.
const std::string key_and_end = "press space\n"
                                "wait-mode 3\n";

// The dialog stands at (40, 10); the centre of list row r, of its buttons and of its title.
constexpr int dialog_x = 40, dialog_y = 10;
std::string point(int x, int y) {
    return "mouse " + std::to_string(x) + " " + std::to_string(y) + "\nwait 150\n";
}
// The pointer stays where it clicked and hides part of the next saved picture unless the script
// moves it away.
std::string click_at(int x, int y) {
    return point(x, y) + "click\nwait 300\n";
}
// List rows are 7 pixels high and start 42 below the dialog's top, so 45 hits the middle: row 4 is
// clicked at (70, 83).
std::string click_row(int r) {
    return click_at(dialog_x + 30, dialog_y + 45 + 7 * r);
}
const std::string click_down_button = click_at(dialog_x + 155, dialog_y + 142);
// Over the scroll track, where the pointer's own picture covers no list row and hovering does
// nothing.
const std::string rest_pointer = point(dialog_x + 155, dialog_y + 100);
const std::string click_cancel = click_at(dialog_x + 70, dialog_y + 156);
// Buttons count from 1 and stand 56 pixels apart: button 3 is clicked at (178, 38).
std::string click_mask_button(int b) {
    return click_at(dialog_x + 26 + 56 * (b - 1), dialog_y + 28);
}

// Root rows: the drives, the two directories, then the block files in name order.
constexpr int drive_a_row = 0, blocks_row = 2, arch_row = 4;

class demo47_run : public ::testing::Test {
  protected:
    void SetUp() override {
        virtual_pc::use_virtual_clock();
        // The lines the demo draws, from the same unseeded generator (as seeded with 1, also
        // after other cases of this process drew), in the default palette.
        std::srand(1);
        zstartvga();
        for (int i = 0; i < 100; ++i) {
            zpickcolor(uint8_t(rand() % 256));
            const int y2 = rand() % 200, x2 = rand() % 320, y1 = rand() % 200, x1 = rand() % 320;
            zstrokeline(x1, y1, x2, y2);
        }
        lines_.assign(ztargetbits, ztargetbits + 320 * 200);
        zpullpalette(0, 255, colours_);
        zstorergb(253, 63, 63, 63, colours_); // the dialog's greys, which some lines use too
        zstorergb(254, 40, 40, 40, colours_);
        zstorergb(255, 30, 30, 30, colours_);
    }
    std::string save(const std::string &name) const { return directory_.save(name); }
    screen_picture picture(const std::string &name) const {
        return read_picture(directory_.picture_path(name));
    }
    program_run play(const std::string &script, const std::string &environment = "") const {
        return run_headless(ZBK_BINARY_DIR "/examples/demo47", directory_.path(), script,
                            environment);
    }

    // Palette levels run from 0 to 63 and are stretched to 0 to 255, rounding down: 40 gives 10200
    // / 63 = 161.
    rgb colour(uint8_t index) const {
        auto scan = [](uint8_t level) { return level * 255 / 63; };
        return {scan(colours_[3 * index]), scan(colours_[3 * index + 1]),
                scan(colours_[3 * index + 2])};
    }

    // Pixels where the screen differs from the block file drawn at (0, 0) over the lines.
    int pixels_off(const screen_picture &screen, const fs::path &block_file) const {
        block *b = zfetchblock(block_file.c_str());
        // A block that does not load or a picture of another width gives -1, which no count can
        // equal, so a comparison with 0 fails.
        if (!b || screen.width != 320) return -1;
        std::vector<uint8_t> expected = lines_;
        // Every pixel of the block replaces the line pixel under it, colour 0 included. The block
        // has to fit within 320x200, as nothing is clipped here.
        for (int y = 0; y < b->height; ++y)
            for (int x = 0; x < b->width; ++x)
                expected[y * 320 + x] = block_pixels(b)[y * b->width + x];
        zdiscardblock(b);
        int off = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                off += !same_colour(screen.at(x, y), colour(expected[y * 320 + x]));
        return off;
    }

    // Pixels of list row r of the dialog at (x, y) that are not its blank light grey.
    static int row_ink(const screen_picture &screen, int r, int x = dialog_x, int y = dialog_y) {
        int ink = 0;
        for (int py = y + 42 + 7 * r; py <= y + 48 + 7 * r; ++py)
            for (int px = x + 10; px <= x + 145; ++px)
                ink += !same_colour(screen.at(px, py), {252, 252, 252});
        return ink;
    }
    // Compares row ra of one picture with row rb of the other, so a scrolled list can be matched
    // with itself one row on. The dialog must stand at its first place in both, and colours must
    // agree exactly.
    static bool same_rows(const screen_picture &a, int ra, const screen_picture &b, int rb) {
        for (int dy = 0; dy < 7; ++dy)
            for (int px = dialog_x + 10; px <= dialog_x + 145; ++px)
                if (a.at(px, dialog_y + 42 + 7 * ra + dy) != b.at(px, dialog_y + 42 + 7 * rb + dy))
                    return false;
        return true;
    }

    run_directory directory_{"demo47"};
    std::vector<uint8_t> lines_;
    palette colours_{};
};

TEST_F(demo47_run, clicking_a_block_file_shows_it_over_the_lines_until_a_key) {
    const program_run run =
        play(start + save("dialog") + click_row(arch_row) + save("shown") + key_and_end);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.output, introduction);
    const screen_picture dialog = picture("dialog");
    ASSERT_EQ(dialog.width, 320) << run.errors;
    EXPECT_TRUE(same_colour(dialog.at(dialog_x + 100, dialog_y + 146), {252, 252, 252}))
        << "the list box";
    for (int r = 0; r < 15; ++r) EXPECT_GT(row_ink(dialog, r), 0) << "row " << r;
    EXPECT_EQ(pixels_off(picture("shown"), directory_.path() / "arch.blk"), 0);
}

TEST_F(demo47_run, a_typed_name_loads_that_block_also_without_a_mouse) {
    for (const std::string environment : {"", "ZBK_MOUSE=none"}) {
        SCOPED_TRACE(environment);
        // The doubled backslash leaves \n in the typed text for the script to interpret, while the
        // plain one ends the script line. The name is typed in capitals though the test reads the
        // file as sunset.blk.
        const program_run run = play(
            start + "type SUNSET.BLK\\n\nwait 500\n" + save("typed") + key_and_end, environment);
        EXPECT_EQ(run.exit_code, 0) << run.errors;
        EXPECT_EQ(pixels_off(picture("typed"), directory_.path() / "sunset.blk"), 0);
    }
}

TEST_F(demo47_run, cancel_ends_the_program_without_a_key) {
    const program_run run = play(start + click_cancel + "wait-mode 3 3000\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.output, introduction);
}

TEST_F(demo47_run, a_subdirectory_and_back_while_the_empty_floppy_is_refused_quietly) {
    // The pointer rests on row 0 before the first picture because the click on drive A leaves it
    // there too, so it looks the same in both. In the subdirectory row 3 is the .. entry, after
    // two drives and the . entry, and row 5 is the second file.
    const program_run run =
        play(start + point(dialog_x + 30, dialog_y + 45) + save("root") + click_row(drive_a_row) +
             save("refused") + click_row(blocks_row) + save("blocks") + click_row(3) +
             save("back") + click_row(blocks_row) + click_row(5) + save("deep2") + key_and_end);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.output, introduction) << "no message about drive A";
    for (int r = 3; r < 15; ++r) // rows 0-2 lie under the pointer
        EXPECT_TRUE(same_rows(picture("root"), r, picture("refused"), r)) << "row " << r;
    const screen_picture blocks = picture("blocks");
    ASSERT_EQ(blocks.width, 320);
    // Seven entries fill rows 0 to 6, so row 7 has to be blank.
    EXPECT_GT(row_ink(blocks, 6), 0) << "drives, . and .., three files";
    EXPECT_EQ(row_ink(blocks, 7), 0);
    EXPECT_GT(row_ink(picture("back"), 14), 0) << "the root's long list again";
    EXPECT_EQ(pixels_off(picture("deep2"), directory_.path() / "blocks" / "deep2.blk"), 0);
}

TEST_F(demo47_run, the_down_button_scrolls_the_list_one_row) {
    const program_run run =
        play(start + rest_pointer + save("top") + click_down_button + save("down") + click_cancel);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    const screen_picture top = picture("top"), down = picture("down");
    ASSERT_EQ(down.width, 320);
    for (int r = 0; r < 14; ++r) EXPECT_TRUE(same_rows(top, r + 1, down, r)) << "row " << r;
    EXPECT_FALSE(same_rows(top, 14, down, 14)) << "a new last row";
}

TEST_F(demo47_run, the_mask_buttons_change_which_files_are_listed) {
    // Button 1 takes a typed mask, here txt, button 2 lists all files, and button 3 has to bring
    // back the list of the start.
    const program_run run =
        play(start + rest_pointer + save("first") + click_mask_button(1) +
             "type txt\\n\nwait 300\n" + rest_pointer + save("text_files") + click_mask_button(2) +
             rest_pointer + save("all_files") + click_mask_button(3) + rest_pointer +
             save("block_files") + click_cancel);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    const screen_picture text_files = picture("text_files");
    ASSERT_EQ(text_files.width, 320);
    // The run's own error log, ERRORS.TXT, lies in the directory too.
    EXPECT_GT(row_ink(text_files, 5), 0) << "README.TXT";
    // Two drives, two directories and two text files fill rows 0 to 5, so nothing may be left in
    // row 6.
    EXPECT_EQ(row_ink(text_files, 6), 0);
    const screen_picture first = picture("first"), all_files = picture("all_files"),
                         block_files = picture("block_files");
    bool differs = false;
    // Row 7 lay under the pointer at the start, highlighted; a new list is drawn plain.
    for (int r = 0; r < 15; ++r) {
        if (r != 7) {
            EXPECT_TRUE(same_rows(first, r, block_files, r)) << "row " << r;
        }
        differs = differs || !same_rows(first, r, all_files, r);
    }
    EXPECT_TRUE(differs) << "*.* lists the other files too";
}

TEST_F(demo47_run, the_title_bar_drags_the_dialog_over_the_restored_lines) {
    // The title is grabbed at (100, 15), 60 right of and 5 below the dialog's corner, and released
    // at (10, 2). The checks expect the corner itself at (10, 2), so the grab offset is not kept,
    // and CANCEL is then clicked at (80, 158).
    const program_run run =
        play(start + point(dialog_x + 60, dialog_y + 5) + "button-down left\nwait 200\n" +
             point(20, 5) + point(10, 2) + "button-up left\nwait 400\n" + save("moved") +
             click_at(10 + 70, 2 + 156) + "wait-mode 3 3000\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    const screen_picture moved = picture("moved");
    ASSERT_EQ(moved.width, 320);
    EXPECT_TRUE(same_colour(moved.at(10 + 100, 2 + 146), {252, 252, 252}));
    int off = 0;
    // Columns from 177 on lie right of the moved dialog but were partly under the old one, whose
    // down button was at x = 195. They are compared over the full screen height.
    for (int y = 0; y < 200; ++y)
        for (int x = 177; x < 320; ++x)
            off += !same_colour(moved.at(x, y), colour(lines_[y * 320 + x]));
    EXPECT_EQ(off, 0) << "the old place shows the lines again";
}

} // namespace
