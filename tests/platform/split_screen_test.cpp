// The VGA registers that programs set directly for a split screen: the CRT controller's line
// compare (18h with bit 8 in 07h and bit 9 in 09h), below whose scan line the picture continues
// from address 0, and the attribute controller's index/data flip-flop at 3C0h with its 3C1h
// reads, whose mode control holds the pixel-panning bit.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bios_calls.h"
#include "devices/vga.h"
#include "machine.h"
#include "runtime.h"

namespace {

uint8_t read_crtc(uint8_t index) {
    port_out(0x3D4, index);
    return port_in(0x3D5);
}

// The line compare as a program sets it: each register keeps its other bits.
void set_line_compare(int line) {
    struct part {
        uint8_t index, mask;
        int value;
    };
    const part parts[] = {
        {0x18, 0xFF, line & 0xFF}, {0x07, 0x10, line >> 4 & 0x10}, {0x09, 0x40, line >> 3 & 0x40}};
    for (const part &p : parts) {
        const uint8_t kept = read_crtc(p.index) & uint8_t(~p.mask);
        port_out(0x3D5, uint8_t(kept | p.value));
    }
}

class split_screen : public testing::Test {
  protected:
    void SetUp() override { virtual_pc::use_virtual_clock(); }

    // Colour index `value` on every byte of video memory from `offset`.
    static void fill_memory(uint32_t offset, uint32_t bytes, uint8_t value) {
        const std::vector<uint8_t> filled(bytes, value);
        virtual_pc::vga().write_video_memory(offset, filled.data(), bytes);
    }
};

// 640x480 in 24 bits with the display start at row 480: memory row r from address 0 shows blue
// r and red 80h, the rows from the display start show white.
struct split_case {
    int line_compare;
    int first_split_row; // 480: no split
};

TEST_F(split_screen, rows_below_the_line_compare_show_memory_from_address_0) {
    constexpr uint32_t line_bytes = 640 * 3;
    const split_case cases[] = {{107, 108}, {0, 1}, {300, 301}, {0x2FF, 480}, {0x3FF, 480}};
    for (const split_case &c : cases) {
        SCOPED_TRACE(c.line_compare);
        ASSERT_EQ(call_video_bios(0x4F02, 0x112).eax & 0xFFFF, 0x004Fu);
        cpu_registers start;
        start.eax = 0x4F07;
        start.edx = 480;
        call_interrupt(0x10, start);
        std::vector<uint8_t> rows(480 * line_bytes);
        for (uint32_t row = 0; row < 480; ++row) {
            for (uint32_t x = 0; x < 640; ++x) {
                uint8_t *pixel = &rows[row * line_bytes + x * 3];
                pixel[0] = uint8_t(row);
                pixel[1] = uint8_t(row >> 8);
                pixel[2] = 0x80;
            }
        }
        virtual_pc::vga().write_video_memory(0, rows.data(), rows.size());
        fill_memory(480 * line_bytes, 480 * line_bytes, 0xFF);
        set_line_compare(c.line_compare);

        const virtual_pc::screen_image image = virtual_pc::scan_out();
        ASSERT_EQ(image.height, 480);
        int wrong_rows = 0;
        for (int y = 0; y < 480; ++y) {
            const uint8_t *shown = &image.rgb[size_t(y) * 640 * 3 + 639 * 3];
            const int memory_row = y - c.first_split_row;
            const std::array<int, 3> expected =
                memory_row < 0 ? std::array<int, 3>{255, 255, 255}
                               : std::array<int, 3>{0x80, memory_row >> 8, memory_row & 0xFF};
            wrong_rows += std::array<int, 3>{shown[0], shown[1], shown[2]} != expected;
        }
        EXPECT_EQ(wrong_rows, 0);
    }
}

// Mode 13h scans each row twice, so the line compare counts two scan lines a row; a mode set
// turns the split off again.
TEST_F(split_screen, mode_13h_splits_after_the_row_of_the_scan_line_and_a_mode_set_ends_it) {
    set_video_mode(0x13);
    fill_memory(0, 64000, 15);
    set_line_compare(199);
    const virtual_pc::screen_image split = virtual_pc::scan_out();
    EXPECT_EQ(split.height, 200);
    linear(0xA0000)[0] = 0;
    const virtual_pc::screen_image marked = virtual_pc::scan_out();
    EXPECT_EQ(marked.rgb[0], 0);
    EXPECT_EQ(marked.rgb[size_t(99) * 320 * 3], 255) << "row 99 ends on scan line 199";
    EXPECT_EQ(marked.rgb[size_t(100) * 320 * 3], 0) << "row 100 starts again at address 0";

    set_video_mode(0x13);
    EXPECT_EQ(read_crtc(0x18), 0xFF);
    EXPECT_EQ(read_crtc(0x07) & 0x10, 0x10);
    EXPECT_EQ(read_crtc(0x09) & 0x40, 0x40);
    linear(0xA0000)[0] = 0;
    linear(0xA0000)[100 * 320] = 15;
    EXPECT_EQ(virtual_pc::scan_out().rgb[size_t(100) * 320 * 3], 255);
}

// After a 3DAh read the first write to 3C0h is an index and the next one that register's data;
// 3C1h reads the register and 3C0h the index with its palette-address-source bit.
TEST_F(split_screen, the_attribute_controller_takes_index_then_data_from_a_3dah_read_on) {
    set_video_mode(0x13);
    port_in(0x3DA);
    port_out(0x3C0, 0x30);
    EXPECT_EQ(port_in(0x3C0), 0x30);
    EXPECT_EQ(port_in(0x3C1), 0x41) << "graphics with 8-bit colour";
    port_out(0x3C0, 0x41 | 0x20); // pixel panning below the split
    EXPECT_EQ(port_in(0x3C1), 0x61);
    port_out(0x3C0, 0x31); // an index again: the overscan colour
    EXPECT_EQ(port_in(0x3C0), 0x31);

    port_in(0x3DA);
    port_out(0x3C0, 0x30);
    port_in(0x3DA); // a read between index and data: the next write is an index again
    port_out(0x3C0, 0x33);
    EXPECT_EQ(port_in(0x3C0), 0x33);
    port_out(0x3C0, 0x08);
    port_in(0x3DA);
    port_out(0x3C0, 0x30);
    EXPECT_EQ(port_in(0x3C1), 0x61) << "the mode control kept its value";

    set_video_mode(0x03);
    port_in(0x3DA);
    port_out(0x3C0, 0x30);
    EXPECT_EQ(port_in(0x3C1), 0x0C) << "a mode set gives the mode's own control";
}

// An index written without the palette address source bit hands the palette to the program:
// the screen shows black until an index with the bit set.
TEST_F(split_screen, the_screen_is_black_while_the_palette_address_source_is_off) {
    set_video_mode(0x13);
    fill_memory(0, 64000, 15);
    EXPECT_EQ(virtual_pc::scan_out().rgb[0], 255);
    port_in(0x3DA);
    port_out(0x3C0, 0x10);
    const virtual_pc::screen_image blank = virtual_pc::scan_out();
    EXPECT_EQ(blank.width, 320);
    EXPECT_EQ(blank.rgb[0], 0);
    port_out(0x3C0, 0x41);
    port_out(0x3C0, 0x20);
    EXPECT_EQ(virtual_pc::scan_out().rgb[0], 255);
}

} // namespace
