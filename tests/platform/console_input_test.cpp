/*
 * Types keys on the virtual keyboard and checks what scanf makes of them: its result, the values
 * stored and the echo on the text screen. The tests queue their keys before calling scanf, because
 * they are blocked while it waits. Input is taken a line at a time, and what one call leaves
 * unread serves the next. The fixture selects the virtual clock before each test and has helpers
 * for typing and for reading the screen.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "machine.h"
#include "own_process.h"
#include "runtime.h"

namespace {

class console_input : public ::testing::Test {
  protected:
    void SetUp() override { virtual_pc::use_virtual_clock(); }

    static void type(const std::string &keys) {
        // A failed ASSERT leaves this helper but not the calling test. The key is printed as a
        // number because Enter and Backspace have no visible form.
        for (char key : keys) ASSERT_TRUE(virtual_pc::type_character(key)) << int(key);
    }

    static std::vector<std::string> screen_rows() {
        std::istringstream dump(virtual_pc::text_screen_dump());
        std::vector<std::string> rows;
        for (std::string row; std::getline(dump, row);) rows.push_back(row);
        return rows;
    }
};

TEST_F(console_input, scanf_reads_a_typed_number_and_echoes_it_at_the_cursor) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    console_goto(10, 4);
    type("42\r");
    int value = 0;

    EXPECT_EQ(scanf("%i", &value), 1);

    EXPECT_EQ(value, 42);
    // Rows count from 0 here but from 1 in console_goto, whose column 10 leaves nine blanks before
    // the echo.
    EXPECT_EQ(screen_rows()[3], std::string(9, ' ') + "42");
    EXPECT_EQ(console_row(), 5);
    EXPECT_EQ(console_column(), 1);
    EXPECT_EQ(virtual_pc::console_transcript(), "42\n");
}

TEST_F(console_input, typed_lines_are_edited_and_scanned_with_scanf_rules) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    const struct {
        const char *keys;
        int value;
        std::vector<std::string> echo; // the first screen rows afterwards
    } cases[] = {
        {"0x1F\r", 31, {"0x1F", ""}},
        {"4\b5\r", 5, {"5", ""}},
        {"1\b\b\b3\r", 3, {"3", ""}},
        {"\r\r  -7\r", -7, {"", "", "  -7", ""}}, // empty lines: the number is still awaited
    };
    for (const auto &c : cases) {
        console_clear();
        type(c.keys);
        int value = 0;
        EXPECT_EQ(scanf("%i", &value), 1) << c.keys;
        EXPECT_EQ(value, c.value) << c.keys;
        const auto rows = screen_rows();
        EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + c.echo.size()), c.echo)
            << c.keys;
    }
}

TEST_F(console_input, input_left_over_is_read_by_the_next_scanf) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    type("5 6 word\r");
    int first = 0, second = 0;
    char word[80] = {};
    EXPECT_EQ(scanf("%i", &first), 1);
    // The first call took the whole line, so this one and the next need no new keys.
    EXPECT_EQ(scanf("%i", &second), 1);
    EXPECT_EQ(scanf("%79s", word), 1);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 6);
    EXPECT_STREQ(word, "word");

    type("9\r");
    int third = 0;
    EXPECT_EQ(scanf("%i", &third), 1);
    EXPECT_EQ(third, 9);
}

TEST_F(console_input, text_that_does_not_match_stays_unread) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    type("abc\r");
    int number = 0;
    char word[80] = {};
    // The conversion fails at the letter a and stores nothing, so the next call still gets the
    // whole word.
    EXPECT_EQ(scanf("%i", &number), 0);
    EXPECT_EQ(scanf("%79s", word), 1);
    EXPECT_STREQ(word, "abc");
}

TEST_F(console_input, keys_without_a_character_are_not_typed) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    type("1");
    virtual_pc::key_down(0x4B, true); // grey left arrow
    virtual_pc::key_up(0x4B, true);
    virtual_pc::key_down(0x3B); // F1
    virtual_pc::key_up(0x3B);
    type("2\r");
    int value = 0;
    EXPECT_EQ(scanf("%i", &value), 1);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(screen_rows()[0], "12");
}

} // namespace
