/*
 * Calls the video BIOS with register values and checks the answer in the returned registers, in
 * the text screen at B8000h, in the BIOS data area and in the ROM font. The fixture puts the
 * machine on the virtual clock before each test. Tests that rely on the state at program start, or
 * change the display code, run only in a process of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "bios_calls.h"
#include "machine.h"
#include "own_process.h"
#include "runtime.h"

namespace {

class video_bios : public ::testing::Test {
  protected:
    void SetUp() override { virtual_pc::use_virtual_clock(); }

    // A text row is 80 cells of two bytes, the character and then its colour, hence 160 bytes a
    // row.
    static uint8_t *cell(int column, int row) { return linear(0xB8000 + row * 160 + column * 2); }
};

TEST_F(video_bios, the_program_starts_in_text_mode_with_the_cursor_home) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    const cpu_registers mode = call_video_bios(0x0F00);
    EXPECT_EQ(mode.eax & 0xFF, 0x03u);
    EXPECT_EQ((mode.eax >> 8) & 0xFF, 80u);
    const cpu_registers cursor = call_video_bios(0x0300);
    EXPECT_EQ(cursor.edx & 0xFFFF, 0u);
}

TEST_F(video_bios, mode_query_follows_the_mode_set) {
    call_video_bios(0x0013);
    const cpu_registers graphics = call_video_bios(0x0F00);
    EXPECT_EQ(graphics.eax & 0xFFFF, 0x2813u); // 40 columns, mode 13h
    EXPECT_EQ(virtual_pc::video_mode(), 0x13);
    call_video_bios(0x0003);
    EXPECT_EQ(call_video_bios(0x0F00).eax & 0xFF, 0x03u);
    EXPECT_EQ(virtual_pc::video_mode(), 0x03);
}

TEST_F(video_bios, mode_03h_blanks_the_text_screen_and_homes_the_cursor) {
    // Fills all 80 x 25 cells, characters and colours alike, and moves the cursor to row 10,
    // column 5, so that both the blanking and the homing show.
    for (int i = 0; i < 4000; ++i) linear(0xB8000)[i] = 0x41;
    call_video_bios(0x0200, 0, 0x0A05);

    call_video_bios(0x0003);

    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(linear(0xB8000)[2 * i], ' ') << i;
        ASSERT_EQ(linear(0xB8000)[2 * i + 1], 0x07) << i;
    }
    EXPECT_EQ(call_video_bios(0x0300).edx & 0xFFFF, 0u);
}

TEST_F(video_bios, display_combination_reports_the_configured_code) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    cpu_registers vga = call_video_bios(0x1A00);
    EXPECT_EQ(vga.eax & 0xFF, 0x1Au);
    EXPECT_EQ(vga.ebx & 0xFF, 0x08u);

    virtual_pc::set_display_combination(0x07);
    cpu_registers mono = call_video_bios(0x1A00);
    EXPECT_EQ(mono.eax & 0xFF, 0x1Au);
    EXPECT_EQ(mono.ebx & 0xFF, 0x07u);
}

TEST_F(video_bios, cursor_set_and_read_share_the_bios_data_area) {
    call_video_bios(0x0200, 0, 0x1234); // row 12h, column 34h
    EXPECT_EQ(call_video_bios(0x0300).edx & 0xFFFF, 0x1234u);
    EXPECT_EQ(linear(0x450)[0], 0x34);
    EXPECT_EQ(linear(0x451)[0], 0x12);

    call_video_bios(0x0200, 0x0100, 0x0000); // page 1 does not exist
    EXPECT_EQ(call_video_bios(0x0300).edx & 0xFFFF, 0x1234u);
    // The console counts rows and columns from 1, the BIOS from 0: row 18, column 52 reads as 19
    // and 53.
    EXPECT_EQ(console_row(), 0x12 + 1);
    EXPECT_EQ(console_column(), 0x34 + 1);
}

TEST_F(video_bios, teletype_writes_at_the_cursor_and_keeps_the_cell_colour) {
    cell(78, 3)[1] = 0x1F;
    call_video_bios(0x0200, 0, 0x034E); // row 3, column 78
    // The cast keeps a negative char from spreading sign bits into AH, the function number. The
    // line feed moves down but keeps column 1, so 'd' lands there and the cursor ends at row 5,
    // column 2.
    for (char c : std::string("ab\rc\nd")) call_video_bios(0x0E00 | static_cast<uint8_t>(c));

    EXPECT_EQ(cell(78, 3)[0], 'a');
    EXPECT_EQ(cell(78, 3)[1], 0x1F);
    EXPECT_EQ(cell(79, 3)[0], 'b');
    EXPECT_EQ(cell(0, 4)[0], 'c'); // b wrapped the cursor; CR stays on the new line
    EXPECT_EQ(cell(1, 5)[0], 'd');
    EXPECT_EQ(call_video_bios(0x0300).edx & 0xFFFF, 0x0502u);
}

TEST_F(video_bios, rom_font_holds_a_plausible_letter_a) {
    // Each character takes eight bytes, one a row with a bit for each pixel, so its code times 8
    // is its offset.
    const uint8_t *a = linear(0xFFA6E + 'A' * 8);
    const uint8_t *space = linear(0xFFA6E + ' ' * 8);
    int lit_rows = 0, widest = 0;
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(space[row], 0) << row;
        const int bits = __builtin_popcount(a[row]);
        lit_rows += bits > 0;
        widest = std::max(widest, bits);
    }
    EXPECT_GE(lit_rows, 6);
    EXPECT_GE(widest, 5);                   // the crossbar
    EXPECT_LT(__builtin_popcount(a[0]), 4); // a narrow top
    // Codes 128-255 reach past 1 MiB through the same formula; reading there must not fault.
    const volatile uint8_t *past_the_rom = linear(0xFFA6E + 255 * 8 + 7);
    // The address is FFA6Eh + 7FFh = 10026Dh; the volatile pointer makes the compiler keep a read
    // whose value is not used.
    [[maybe_unused]] const uint8_t byte = *past_the_rom;
}

} // namespace
