/*
 * Checks the picture the emulated card produces, both as RGB pixels from a scan-out and as a text
 * dump. Tests write video memory, palette ports or BIOS calls, take an image and compare single
 * pixels or whole character cells with expected colours. Blinking depends on the virtual clock, so
 * the fixture switches to it first and tests move it to the phase they need. The last test scans
 * from a second thread while the first one draws.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "bios_calls.h"
#include "machine.h"
#include "own_process.h"
#include "runtime.h"

namespace {

using rgb8 = std::array<uint8_t, 3>;

// Blinking things are visible in even quarter seconds of the clock and hidden in odd ones, so a
// full blink takes half a second.
constexpr uint64_t quarter_second = virtual_pc::pit_input_hz / 4;

class video_display : public ::testing::Test {
  protected:
    void SetUp() override { virtual_pc::use_virtual_clock(); }

    static void put_cell(int column, int row, uint8_t code, uint8_t attribute) {
        // A row is 80 cells of two bytes, the character code and then its attribute: row 10,
        // column 5 lies at offset 10 * 160 + 5 * 2 = 1610.
        uint8_t *cell = linear(0xB8000 + row * 160 + column * 2);
        cell[0] = code;
        cell[1] = attribute;
    }

    static rgb8 pixel(const virtual_pc::screen_image &image, int x, int y) {
        // Pixels are packed three bytes each with no padding between rows. Nothing checks x and y,
        // so callers must stay inside the image.
        const uint8_t *p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
        return {p[0], p[1], p[2]};
    }

    // Whether any dot of the 9x16 cell has the colour.
    static bool cell_shows(const virtual_pc::screen_image &image, int column, int row,
                           rgb8 colour) {
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 9; ++x) {
                if (pixel(image, column * 9 + x, row * 16 + y) == colour) return true;
            }
        }
        return false;
    }

    // Waits, on the clock, until blinking things are in their visible (or hidden) half.
    static void wait_for_blink_phase(bool visible) {
        // Returns at once if the phase is already right. Otherwise it moves in eighths of a phase,
        // so it stops early in the wanted half and cannot step over it.
        while (((virtual_pc::clock_counts() / quarter_second) % 2 == 0) != visible) {
            virtual_pc::advance_clock(quarter_second / 8);
        }
    }
};

constexpr rgb8 black{0, 0, 0};
// Six-bit palette levels widen to eight bits by repeating their top bits at the bottom: 42 gives
// 42 * 4 + 2 = 170, and 63 gives 255.
constexpr rgb8 light_grey{170, 170, 170};
constexpr rgb8 blue{0, 0, 170};
constexpr rgb8 white{255, 255, 255};

TEST_F(video_display, mode_13h_shows_video_memory_through_the_dac) {
    set_video_mode(0x13);
    uint8_t *screen = linear(0xA0000);
    screen[0] = 1;
    screen[199 * 320 + 319] = 15;
    screen[5 * 320 + 10] = 200;
    port_out(0x3C8, 200);
    // The three levels widen to 255, 130 and 4; 32, for example, gives 128 + 2.
    for (uint8_t level : {63, 32, 1}) port_out(0x3C9, level);

    const auto image = virtual_pc::scan_out();

    // These stop the test on a wrong size, before the pixel reads below could run past the image
    // data.
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 200);
    ASSERT_EQ(image.rgb.size(), 320u * 200 * 3);
    EXPECT_EQ(pixel(image, 0, 0), (rgb8{0, 0, 170}));
    EXPECT_EQ(pixel(image, 319, 199), white);
    EXPECT_EQ(pixel(image, 10, 5), (rgb8{255, 130, 4}));
    EXPECT_EQ(pixel(image, 1, 0), black);
}

TEST_F(video_display, text_mode_draws_glyphs_in_attribute_colours) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    put_cell(0, 0, 'X', 0x1F);
    put_cell(1, 0, 'X', 0x07);

    const auto image = virtual_pc::scan_out();

    ASSERT_EQ(image.width, 720);
    ASSERT_EQ(image.height, 400);
    EXPECT_TRUE(cell_shows(image, 0, 0, white));
    EXPECT_TRUE(cell_shows(image, 0, 0, blue));
    EXPECT_TRUE(cell_shows(image, 1, 0, light_grey));
    EXPECT_FALSE(cell_shows(image, 1, 0, blue));
    EXPECT_FALSE(cell_shows(image, 5, 5, light_grey));
}

TEST_F(video_display, line_drawing_codes_join_across_the_ninth_dot) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    // A row of double horizontal lines (CDh) is unbroken; shaded blocks (B2h) keep a blank
    // ninth column.
    for (int column = 0; column < 4; ++column) {
        put_cell(column, 2, 0xCD, 0x07);
        put_cell(column, 3, 0xB2, 0x07);
    }
    const auto image = virtual_pc::scan_out();

    int full_lines = 0;
    for (int y = 32; y < 48; ++y) {
        int lit = 0;
        for (int x = 0; x < 36; ++x) lit += pixel(image, x, y) == light_grey;
        // A scan line counts only when all 36 dots of the four cells are lit, including the ninth
        // dots at x = 8, 17, 26 and 35. The double line has two such scan lines.
        full_lines += lit == 36;
    }
    EXPECT_EQ(full_lines, 2);
    for (int y = 48; y < 64; ++y) EXPECT_EQ(pixel(image, 8, y), black) << y;
    // Without this, a row 3 that drew nothing at all would pass the blank-column check too.
    EXPECT_TRUE(cell_shows(image, 0, 3, light_grey));
}

TEST_F(video_display, blinking_text_and_the_cursor_come_and_go) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    put_cell(0, 0, 0xDB, 0x8E);         // a blinking yellow block
    call_video_bios(0x0200, 0, 0x0A05); // the cursor at row 10, column 5, a blank cell
    const rgb8 yellow{255, 255, 85};

    wait_for_blink_phase(true);
    const auto shown = virtual_pc::scan_out();
    wait_for_blink_phase(false);
    const auto hidden = virtual_pc::scan_out();

    EXPECT_TRUE(cell_shows(shown, 0, 0, yellow));
    EXPECT_FALSE(cell_shows(hidden, 0, 0, yellow));
    EXPECT_EQ(pixel(shown, 5 * 9 + 4, 10 * 16 + 14), light_grey);
    EXPECT_EQ(pixel(shown, 5 * 9 + 4, 10 * 16 + 4), black);
    EXPECT_EQ(pixel(hidden, 5 * 9 + 4, 10 * 16 + 14), black);
}

// With blinking turned off (int 10h AX=1003h, BL=0) attribute bit 7 gives the bright
// backgrounds and nothing blinks; a mode set turns blinking back on.
TEST_F(video_display, blink_off_gives_bright_backgrounds) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    put_cell(0, 0, ' ', 0x9F); // background 9 (bright blue) or blinking on blue
    const rgb8 blue{0, 0, 170}, bright_blue{85, 85, 255};
    // A space has no lit dots, so this pixel shows the background in either blink phase. With
    // blinking on, only bits 4-6 of 9Fh count, which gives colour 1.
    EXPECT_EQ(pixel(virtual_pc::scan_out(), 4, 8), blue);
    call_video_bios(0x1003, 0x0000, 0);
    // Both phases are checked because a cell that still blinked could look right in one of them.
    for (bool phase : {true, false}) {
        wait_for_blink_phase(phase);
        EXPECT_EQ(pixel(virtual_pc::scan_out(), 4, 8), bright_blue);
    }
    call_video_bios(0x0003, 0, 0);
    put_cell(0, 0, ' ', 0x9F);
    EXPECT_EQ(pixel(virtual_pc::scan_out(), 4, 8), blue);
}

TEST_F(video_display, text_dump_gives_25_lines_without_trailing_blanks) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    put_cell(0, 0, 'H', 0x07);
    put_cell(1, 0, 'i', 0x07);
    // Code 0 must come out as a space: columns 0 to 3 of this row become the four spaces before
    // C9h in the expected text.
    put_cell(3, 1, 0, 0x07);
    put_cell(4, 1, 0xC9, 0x07);
    put_cell(79, 24, 'z', 0x07);

    const std::string dump = virtual_pc::text_screen_dump();

    std::string expected = "Hi\n    \xC9\n";
    // Rows 2 to 23 are blank but keep their line ends, so the dump has 25 lines whatever the
    // screen holds.
    for (int row = 2; row < 24; ++row) expected += "\n";
    expected += std::string(79, ' ') + "z\n";
    EXPECT_EQ(dump, expected);
}

// A front end scans the screen out from its own thread while the program draws and prints.
TEST_F(video_display, the_screen_can_be_read_while_the_program_writes_it) {
    std::atomic<bool> finished{false};
    std::thread front_end([&finished] {
        while (!finished.load()) {
            virtual_pc::scan_out();
            virtual_pc::text_screen_dump();
            virtual_pc::console_transcript();
            virtual_pc::video_mode();
        }
    });
    for (int line = 0; line < 100; ++line) printf("line %d\n", line);
    set_video_mode(0x13);
    for (int colour = 0; colour < 256; ++colour) {
        port_out(0x3C8, static_cast<uint8_t>(colour));
        // Levels above 63 lose their top bits, so entry 255 ends up as 63, 63, 63 and shows as
        // full white in the check below.
        for (int i = 0; i < 3; ++i) port_out(0x3C9, static_cast<uint8_t>(colour));
        linear(0xA0000)[colour] = static_cast<uint8_t>(colour);
    }
    // The flag must be set before the join, since the front end loops until it sees it.
    finished = true;
    front_end.join();

    const auto image = virtual_pc::scan_out();
    EXPECT_EQ(pixel(image, 255, 0), (rgb8{255, 255, 255}));
    EXPECT_EQ(virtual_pc::text_screen_dump().substr(0, 8), "line 76\n");
}

} // namespace
