// The file selector on the virtual clock over a real scratch directory as drive C:: the list of
// drives, directories and files and its order, the line editor's keys and limits, the drive
// switch, the scroll thumb's figures, the row highlight and clicks, and the dialog's keyboard
// path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "canvas.h"
#include "machine.h"
#include "own_process.h"
#include "scratch_files.h"
#include "typed_keys.h"
#include "zbk.h"

namespace {

namespace fs = std::filesystem;

// This scan code is also the ASCII code of a semicolon, which the extended key test relies on.
constexpr uint8_t f1_key = 0x3B;

void type(const std::string &text) {
    type_keys(text);
}

std::vector<std::string> listed_names() {
    std::vector<std::string> names;
    // The anchor is a head node without an entry of its own, so names start at its successor; a
    // null anchor gives an empty result.
    for (fileentry *e = zfileanchor ? zfileanchor->next : nullptr; e; e = e->next)
        names.push_back(e->name);
    return names;
}

// Each drop returns the new anchor, and null ends the loop. With no list it does nothing, so
// TearDown can call it after a test that has already freed the list.
void drop_list() {
    while (zfileanchor) zfileanchor = zfilelistdrop(zfileanchor);
}

// Whether any pixel of list row r of a dialog at (x, y) has the colour.
bool row_shows(int x, int y, int r, uint8_t colour) {
    // A row is seven pixels high: with y = 10, row 3 covers pixel rows 73 to 79.
    for (int py = y + 42 + 7 * r; py <= y + 48 + 7 * r; ++py)
        for (int px = x + 10; px <= x + 145; ++px)
            if (target_pixel(px, py) == colour) return true;
    return false;
}

// Drive C: over a scratch directory, the screen in mode 13h, a mouse.
class file_selector : public ::testing::Test {
  protected:
    void SetUp() override {
        // Drive C: is the directory of the first case that starts the machine.
        SKIP_UNLESS_ALONE_IN_PROCESS();
        // The names cover the cases of the listing: mixed case to be shown in capitals, a file
        // that misses the mask, a long name that is left out, and a directory whose own name
        // matches the mask. The 70000 bytes need a size field wider than 16 bits.
        files_.write("ZETA.BLK", std::vector<uint8_t>(7));
        files_.write("alpha.blk", std::vector<uint8_t>(70000));
        files_.write("Mid.blk", {});
        files_.write("notes.txt", {});
        files_.write("a long name.blk", {});
        fs::create_directory(files_.path("SAVE.BLK"));
        fs::create_directory(files_.path("sub"));
        files_.write("sub/inner.blk", {});
        // This must come before the machine starts, which is when drive C: gets its directory.
        setenv("ZBK_DRIVE_C", files_.path("").c_str(), 1);
        virtual_pc::use_virtual_clock();
        zstartvga();
        ASSERT_GT(zstartmouse(), 0);
    }
    void TearDown() override { drop_list(); }

    scratch_directory files_;
};

TEST_F(file_selector, the_list_holds_drives_then_directories_then_matching_files_each_sorted) {
    zfilelistbuild("*.BLK");
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"A:\\", "C:\\", "SAVE.BLK", "SUB",
                                                        "ALPHA.BLK", "MID.BLK", "ZETA.BLK"}));
    // Seven names and the head node.
    EXPECT_EQ(zfilecount, 8);
    fileentry *e = zfileanchor->next;
    // The attribute -1 marks a drive; 0x10 is the DOS directory bit, checked here on SAVE.BLK, the
    // third entry.
    EXPECT_EQ(e->attribute, -1);
    EXPECT_EQ(e->next->next->attribute & 0x10, 0x10);
    while (e->next) e = e->next;
    EXPECT_EQ(e->size, 7);
    EXPECT_EQ(e->prev->prev->size, 70000);
    // Walking back from ZETA.BLK must take seven steps to the anchor, which proves that no
    // backward link is missing or skips a node.
    int steps = 0;
    while (e->prev) e = e->prev, ++steps;
    EXPECT_EQ(e, zfileanchor);
    EXPECT_EQ(steps, 7);
    drop_list();

    ASSERT_EQ(dos_chdir("SUB"), 0);
    zfilelistbuild("*.BLK");
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"A:\\", "C:\\", ".", "..", "INNER.BLK"}));
}

TEST_F(file_selector, a_directory_of_thousands_of_files_is_listed_whole_and_in_order) {
    fs::create_directory(files_.path("many"));
    // Created from the highest number down, so that creation order cannot pass for sorted order.
    for (int n = 2999; n >= 0; --n)
        std::ofstream(files_.path("many/f" + std::to_string(n) + ".blk"));
    ASSERT_EQ(dos_chdir("MANY"), 0);
    zfilelistbuild("*.BLK");
    const std::vector<std::string> names = listed_names();
    // Two drives, the two dot entries and 3000 files; the count adds the head node.
    ASSERT_EQ(names.size(), 3004u);
    EXPECT_EQ(zfilecount, 3005);
    // The order is that of text, not of numbers: F1.BLK, F10.BLK, F100.BLK.
    EXPECT_TRUE(std::is_sorted(names.begin() + 4, names.end()));
    EXPECT_EQ(names[4], "F0.BLK");
}

TEST_F(file_selector, a_current_directory_that_vanished_lists_only_the_drives) {
    ASSERT_EQ(dos_chdir("SUB"), 0);
    fs::remove_all(files_.path("sub"));
    // The transcript is compared afterwards because the failed directory search must not print
    // anything.
    const std::string before = virtual_pc::console_transcript();
    zfilelistbuild("*.BLK");
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"A:\\", "C:\\"}));
    EXPECT_EQ(virtual_pc::console_transcript(), before);
}

TEST_F(file_selector, inserting_keeps_name_order_and_the_links_both_ways) {
    // Insertion needs a head node already in place and counted; calloc gives it null links and an
    // empty name.
    fileentry *head = static_cast<fileentry *>(std::calloc(1, sizeof(fileentry)));
    zfileanchor = head;
    zfilecount = 1;
    for (const char *name : {"ZETA.BLK", "ALPHA.BLK", "MID.BLK"}) zfilelistinsert(name, 0, 0);
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"ALPHA.BLK", "MID.BLK", "ZETA.BLK"}));
    fileentry *zeta = head->next->next->next;
    EXPECT_STREQ(zfilelistback(zeta)->name, "MID.BLK");
    EXPECT_STREQ(zfilelistback(zfilelistback(zeta))->name, "ALPHA.BLK");
    EXPECT_EQ(zfilelistback(zfilelistback(zfilelistback(zeta))), head);
    // Stepping stops at the ends: back from the head gives the head, and next from the last entry
    // gives that entry, never null.
    EXPECT_EQ(zfilelistback(head), head);
    EXPECT_EQ(zfilelistnext(zeta), zeta);
    zfilelistclear();
    EXPECT_EQ(zfileanchor, nullptr);
}

TEST_F(file_selector, the_line_editor_takes_characters_backspace_and_its_limit) {
    struct edit_case {
        const char *what;
        std::string keys;
        int maxlen;
        const char *text;
        // 0 stands for Enter and -1 for Esc.
        int result;
    };
    const edit_case cases[] = {
        {"backspace takes the last character", "AB\bC\r", 12, "AC", 0},
        {"backspace in an empty field does nothing", "\b\bX\r", 12, "X", 0},
        {"characters beyond the limit are dropped", "ABCD\r", 3, "ABC", 0},
        {"Esc keeps the text", "HI\x1b", 12, "HI", -1},
        {"control keys are ignored", "A\tB\r", 12, "AB", 0},
    };
    // Room for the longest limit used here, 12 characters, and the terminating zero.
    char buffer[16];
    for (const edit_case &c : cases) {
        SCOPED_TRACE(c.what);
        zfilltarget(0);
        // The old contents must not show up in the result: the field starts empty.
        std::strcpy(buffer, "stale");
        // The keys are queued before the call because the editor returns only on Enter or Esc, so
        // each case ends with one of them.
        type(c.keys);
        EXPECT_EQ(zeditline(10, 10, 0, nullptr, c.maxlen, buffer), c.result);
        EXPECT_STREQ(buffer, c.text);
    }
    // The fourth character of a three-character field is not drawn either.
    zfilltarget(0);
    type("ABCD\r");
    zchooseink(15);
    zeditline(10, 10, 0, nullptr, 3, buffer);
    // Characters are 8 pixels wide, so a fourth one would start at 10 + 3 * 8 = 34.
    for (int y = 10; y < 18; ++y)
        for (int x = 34; x < 60; ++x) ASSERT_EQ(target_pixel(x, y), 0) << x << "," << y;
    EXPECT_NE(target_pixel(11, 11), 0) << "A is drawn";
}

TEST_F(file_selector, an_extended_key_types_its_second_code) {
    char buffer[4];
    // An extended key arrives as a zero and then its scan code; the editor takes the 0x3B as a
    // character, a semicolon.
    press_key(f1_key);
    type("\r");
    EXPECT_EQ(zeditline(0, 0, 0, nullptr, 3, buffer), 0);
    EXPECT_STREQ(buffer, ";");
}

TEST_F(file_selector, only_a_readable_drive_becomes_current_and_quietly) {
    dos_hook_critical_error(zignorediskerror);
    const std::string before = virtual_pc::console_transcript();
    EXPECT_EQ(zswitchdrive('A'), 0);
    // DOS counts drives from 1 for A:, so 3 means that C: is still current. A: is in the list of
    // drives, yet being listed does not make it readable.
    EXPECT_EQ(dos_get_drive(), 3u);
    EXPECT_EQ(zswitchdrive('Q'), 0) << "no such drive";
    EXPECT_EQ(dos_get_drive(), 3u);
    EXPECT_EQ(zswitchdrive('C'), 1);
    EXPECT_EQ(virtual_pc::console_transcript(), before);
}

TEST_F(file_selector, the_thumb_reflects_the_top_and_the_share_shown) {
    struct thumb_case {
        int count, top, height, position;
    };
    // The expected figures follow 81 * 15 / count for the height and 81 * top / count for the
    // position, rounded down: 21 and 6 give 57 and 23. A list of 11 fits, so its thumb fills all
    // 81 rows from position 0. The count includes the head node.
    for (const thumb_case &c : {thumb_case{21, 1, 57, 3}, thumb_case{21, 6, 57, 23},
                                thumb_case{11, 1, 81, 0}, thumb_case{30, 16, 40, 43}}) {
        zfilecount = int16_t(c.count);
        zpaintscrollthumb(c.top, 40, 10);
        EXPECT_EQ(zthumbheight, c.height) << c.count << " " << c.top;
        EXPECT_EQ(zthumbpos, c.position) << c.count << " " << c.top;
        EXPECT_EQ(target_pixel(40 + 151, 10 + 54 + c.position), 255);
    }
    // No list stands behind the counts set by hand, so the count goes back to zero.
    zfilecount = 0;
}

TEST_F(file_selector, hovering_highlights_rows_and_clicks_act_on_their_entries) {
    constexpr int x = 40, y = 10;
    const char mask[] = "*.BLK", default_mask[] = "*.BLK";
    zpaintfiledialog(x, y, "Title", mask, default_mask);
    zfilelistbuild(mask);
    // The state that zpointfilerow works from: the entry shown in row 0, no highlighted row, and
    // 254 as the ink of plain rows.
    zfiletop = zfileanchor->next;
    zfilehighlight = -1;
    zchooseink(254);
    zpaintfilerows(zfiletop, x, y, 0, 15);

    // The last argument tells hovering (0) from a click (1). A highlighted row shows colour 0, and
    // moving to another row must paint the former one plain again.
    EXPECT_EQ(zpointfilerow(x, y, 3, "Title", mask, default_mask, 0), nullptr);
    EXPECT_TRUE(row_shows(x, y, 3, 0));
    EXPECT_EQ(zpointfilerow(x, y, 5, "Title", mask, default_mask, 0), nullptr);
    EXPECT_FALSE(row_shows(x, y, 3, 0));
    EXPECT_TRUE(row_shows(x, y, 3, 254));
    EXPECT_TRUE(row_shows(x, y, 5, 0));

    // Clicking a file returns an allocated name that the caller frees; drives and directories
    // return null and act on the list instead.
    char *name = zpointfilerow(x, y, 4, "Title", mask, default_mask, 1);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "ALPHA.BLK");
    std::free(name);
    name = zpointfilerow(x, y, 12, "Title", mask, default_mask, 1);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "ZETA.BLK") << "a blank row below the list acts on its last entry";
    std::free(name);

    dos_hook_critical_error(zignorediskerror);
    EXPECT_EQ(zpointfilerow(x, y, 0, "Title", mask, default_mask, 1), nullptr);
    EXPECT_EQ(zfilehighlight, 0) << "A: refused: the row stays highlighted";
    EXPECT_EQ(listed_names().size(), 7u);

    // Row 3 is SUB. Entering it rebuilds the list and drops the highlight, since the old row
    // number no longer fits the new entries.
    EXPECT_EQ(zpointfilerow(x, y, 3, "Title", mask, default_mask, 1), nullptr);
    char *directory = dos_getcwd(nullptr, 0);
    EXPECT_STREQ(directory, "C:\\SUB");
    std::free(directory);
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"A:\\", "C:\\", ".", "..", "INNER.BLK"}));
    EXPECT_EQ(zfilehighlight, -1);
    // In the new list row 3 is the parent entry, so the same click now leads back to the root and
    // its seven names.
    EXPECT_EQ(zpointfilerow(x, y, 3, "Title", mask, default_mask, 1), nullptr);
    EXPECT_EQ(listed_names().size(), 7u) << "back through ..";
}

TEST_F(file_selector, a_typed_name_and_enter_end_the_dialog_with_that_name) {
    // Esc in the dialog clears the field and editing goes on, although zeditline itself returns on
    // Esc and keeps the text.
    type("x\x1b\r");
    char *empty = zpickfile("BLK", "Load", 40, 10, nullptr);
    ASSERT_NE(empty, nullptr) << "Esc clears the field; Enter on nothing gives an empty name";
    EXPECT_STREQ(empty, "");
    std::free(empty);
    EXPECT_EQ(zfileanchor, nullptr) << "the list is freed";

    type("mid.blk\r");
    char *typed = zpickfile("BLK", "Load", 40, 10, nullptr);
    ASSERT_NE(typed, nullptr);
    EXPECT_STREQ(typed, "mid.blk");
    std::free(typed);
}

// A name typed from a root is a path on the current drive, never one of the host's: read as it
// stands, "/etc/passwd" would open the host's file.
TEST_F(file_selector, a_typed_name_from_a_root_stays_on_the_current_drive) {
    for (const char *name : {"/etc/passwd", "\\sub\\a.blk"}) {
        type(std::string(name) + "\r");
        char *typed = zpickfile("BLK", "Load", 40, 10, nullptr);
        ASSERT_NE(typed, nullptr);
        // Only the drive is put in front; the slashes and the case stay as typed.
        EXPECT_EQ(std::string(typed), std::string("C:") + name);
        std::free(typed);
    }
}

TEST_F(file_selector, an_extension_of_other_than_three_characters_draws_nothing) {
    zfilltarget(7);
    // No key is queued, so the call must return null before it waits for input.
    for (const char *ext : {"BL", "BLKS", ""})
        EXPECT_EQ(zpickfile(ext, "T", 40, 10, nullptr), nullptr);
    for (int i = 0; i < 320 * 200; ++i) ASSERT_EQ(ztargetbits[i], 7) << i;
}

TEST_F(file_selector, the_background_returns_when_the_dialog_ends) {
    zfilltarget(9);
    block *background = zgrabblock(0, 0, 319, 199);
    type("\r");
    char *name = zpickfile("BLK", "Load", 40, 10, background);
    std::free(name);
    // The dialog only reads the background; the block still belongs to the caller, who discards
    // it.
    zdiscardblock(background);
    zconcealpointer(); // the mouse driver's cursor is no part of the picture
    for (int i = 0; i < 320 * 200; ++i) ASSERT_EQ(ztargetbits[i], 9) << i;
}

} // namespace
