/*
 * Drives the console routines with short texts and checks what they leave on the 80 by 25 text
 * screen, in the host's standard output and in the transcript. The fixture puts the machine on the
 * virtual clock before a case runs. Characters are read back from a dump of the screen and colours
 * straight from text memory, so a case can check one apart from the other. Cases that count on a
 * fresh screen or an empty transcript ask to be alone in the process; others clear the screen or
 * scroll old text away first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "bios_calls.h"
#include "machine.h"
#include "own_process.h"
#include "runtime.h"

namespace {

class console_output : public ::testing::Test {
  protected:
    void SetUp() override { virtual_pc::use_virtual_clock(); }

    // The dump is cut at its newlines, which getline drops. Blank cells at the end of a row are
    // not in the dump, so an empty row compares equal to "".
    static std::vector<std::string> screen_rows() {
        std::istringstream dump(virtual_pc::text_screen_dump());
        std::vector<std::string> rows;
        for (std::string row; std::getline(dump, row);) rows.push_back(row);
        return rows;
    }

    // Column and row count from 0 here, while console_goto counts from 1. A cell is two bytes,
    // character then attribute, so a row takes 160 bytes: (0, 24) reads the byte at 0xB8000 + 3840
    // + 1.
    static uint8_t attribute_at(int column, int row) {
        return linear(0xB8000 + row * 160 + column * 2)[1];
    }
};

TEST_F(console_output, printf_writes_at_the_cursor_and_ends_lines_with_cr_lf) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    console_goto(5, 3);
    // The result counts the characters of the formatted text, with the newline as one: "ab", the
    // newline and "cd 7" make 7.
    EXPECT_EQ(printf("ab\ncd %d", 7), 7);

    const auto rows = screen_rows();
    EXPECT_EQ(rows[2], "    ab");
    EXPECT_EQ(rows[3], "cd 7");
    EXPECT_EQ(console_column(), 5);
    EXPECT_EQ(console_row(), 4);
}

TEST_F(console_output, output_scrolls_up_at_the_bottom_row) {
    for (int line = 1; line <= 30; ++line) printf("line %d\n", line);

    const auto rows = screen_rows();
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0], "line 7");
    EXPECT_EQ(rows[23], "line 30");
    EXPECT_EQ(rows[24], "");
    EXPECT_EQ(attribute_at(0, 24), 0x07);
    EXPECT_EQ(console_row(), 25);
    EXPECT_EQ(console_column(), 1);
}

TEST_F(console_output, long_lines_wrap_to_the_next_row) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    // 85 characters fill the 80 columns and leave five for the next row.
    const std::string eighty_five(85, 'w');
    console_write(eighty_five.c_str());

    const auto rows = screen_rows();
    EXPECT_EQ(rows[0], std::string(80, 'w'));
    EXPECT_EQ(rows[1], "wwwww");
}

TEST_F(console_output, tabs_move_to_the_next_multiple_of_eight) {
    const struct {
        const char *text;
        // Counted from 0. After seven characters the tab moves one column, to 8; after eight the
        // cursor already stands on a stop, so the tab must go on to 16.
        size_t column_of_b;
    } cases[] = {{"\tb", 8}, {"a\tb", 8}, {"1234567\tb", 8}, {"12345678\tb", 16}};
    for (const auto &c : cases) {
        console_clear();
        printf("%s", c.text);
        EXPECT_EQ(screen_rows()[0].find('b'), c.column_of_b) << c.text;
    }
}

TEST_F(console_output, text_colour_applies_to_later_output) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    console_write("n");
    // Colour 12 gives attribute 0x0C, light red on black. The "n" already on the screen must keep
    // its 0x07.
    console_text_colour(12);
    console_write("hi");
    console_text_colour(7);
    puts("x");

    EXPECT_EQ(attribute_at(0, 0), 0x07);
    EXPECT_EQ(attribute_at(1, 0), 0x0C);
    EXPECT_EQ(attribute_at(2, 0), 0x0C);
    EXPECT_EQ(attribute_at(3, 0), 0x07);
    EXPECT_EQ(screen_rows()[0], "nhix");
    EXPECT_EQ(console_row(), 2);
}

TEST_F(console_output, every_byte_goes_to_the_host_output_and_the_transcript) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    testing::internal::CaptureStdout();
    printf("one %s\n", "1");
    puts("two");
    putchar('3');
    console_write("4\t5");
    const std::string host = testing::internal::GetCapturedStdout();

    EXPECT_EQ(host, "one 1\ntwo\n34\t5");
    EXPECT_EQ(virtual_pc::console_transcript(), "one 1\ntwo\n34\t5");
}

// A menu written label by label at its rows, a highlight moved over it, and text placed further
// along a row: the host's copy shows each row on a line of its own, indented as on the screen.
TEST_F(console_output, the_host_copy_follows_the_cursor_to_other_rows_and_columns) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    testing::internal::CaptureStdout();
    printf("Modes:\n");
    console_goto(3, 2);
    printf("640 x 400");
    console_goto(3, 3);
    printf("640 x 480");
    console_goto(3, 2);
    printf("640 x 400"); // the highlight, written over the first label
    console_goto(1, 5);
    printf("a");
    console_goto(6, 5);
    printf("b\n");
    printf("next\n");
    const std::string host = testing::internal::GetCapturedStdout();

    // A move to another row starts a new host line, even when it goes back up, and pads it to the
    // column: column 3 gives two blanks. Within row 5 the cursor stands at column 2 after "a", so
    // going to column 6 adds four.
    EXPECT_EQ(host, "Modes:\n  640 x 400\n  640 x 480\n  640 x 400\na    b\nnext\n");
    EXPECT_EQ(virtual_pc::console_transcript(), "Modes:\n640 x 400640 x 480640 x 400ab\nnext\n")
        << "the transcript holds the program's text as written";
}

TEST_F(console_output, clear_and_positioning_work_in_screen_coordinates) {
    printf("some text\n");
    console_clear();
    EXPECT_EQ(screen_rows(), std::vector<std::string>(25, ""));
    EXPECT_EQ(console_column(), 1);
    EXPECT_EQ(console_row(), 1);

    console_goto(80, 25);
    EXPECT_EQ(console_column(), 80);
    EXPECT_EQ(console_row(), 25);
    // One coordinate out of range is enough to refuse the whole move; the cursor stays at 80, 25
    // instead of taking the valid half.
    for (auto [column, row] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}}) {
        console_goto(column, row);
        EXPECT_EQ(console_column(), 80) << column << "," << row;
        EXPECT_EQ(console_row(), 25) << column << "," << row;
    }
}

TEST_F(console_output, output_in_graphics_mode_goes_to_the_text_screen_only) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    set_video_mode(0x13);

    printf("Read Failed.\n");

    const uint8_t *graphics = linear(0xA0000);
    // 320 by 200 pixels of one byte make 64000, and a single drawn pixel would lower the count of
    // zeros.
    EXPECT_EQ(std::count(graphics, graphics + 64000, 0), 64000);
    EXPECT_EQ(screen_rows()[0], "Read Failed.");
}

} // namespace
