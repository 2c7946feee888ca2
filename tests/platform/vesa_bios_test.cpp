// The virtual PC's VESA BIOS and the DPMI services that reach it: conventional memory, the
// real-mode call, the window, the logical line and the display start as the scan-out shows them,
// and the direct-colour modes' pixel layouts.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "bios_calls.h"
#include "machine.h"
#include "runtime.h"

namespace {

// AL 4Fh says that the function exists and AH 00h that it succeeded. The tests also expect AH 01h
// for a refused call and 03h for one that the current mode does not allow.
constexpr uint16_t vbe_success = 0x004F;

uint16_t ax_of(const cpu_registers &regs) {
    return uint16_t(regs.eax & 0xFFFF);
}

class vesa_bios : public testing::Test {
  protected:
    void SetUp() override { virtual_pc::use_virtual_clock(); }

    // The image is packed RGB without padding between rows, and x and y must lie inside it because
    // nothing checks them. Returning ints lets a failed comparison print numbers instead of
    // characters.
    static std::array<int, 3> shown(const virtual_pc::screen_image &image, int x, int y) {
        const uint8_t *p = &image.rgb[(size_t(y) * image.width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

TEST_F(vesa_bios, dos_memory_comes_in_separate_blocks_until_it_runs_out) {
    cpu_registers first, second, too_much;
    // DPMI function 0100h takes the size in BX in paragraphs of 16 bytes, so 32 asks for 512
    // bytes, while FFFFh asks for almost 1 MB and cannot fit below A000h.
    first.eax = second.eax = too_much.eax = 0x0100;
    first.ebx = second.ebx = 32;
    too_much.ebx = 0xFFFF;
    call_interrupt(0x31, first);
    call_interrupt(0x31, second);
    call_interrupt(0x31, too_much);
    ASSERT_EQ(first.cflag, 0u);
    ASSERT_EQ(second.cflag, 0u);
    EXPECT_GE(ax_of(second), ax_of(first) + 32) << "512 bytes apart at least";
    EXPECT_LT(ax_of(second) + 32, 0xA000) << "below the video memory";
    EXPECT_NE(second.edx & 0xFFFF, first.edx & 0xFFFF) << "a selector each";
    EXPECT_EQ(too_much.cflag, 1u);
    EXPECT_EQ(ax_of(too_much), 0x0008);
    // The expected size is the whole gap from the end of the second block up to segment A000h, so
    // this holds only if blocks are handed out upwards. With the second block at 2020h it would be
    // A000h - 2020h - 20h = 7FC0h paragraphs.
    EXPECT_EQ(too_much.ebx & 0xFFFF, 0xA000u - ax_of(second) - 32) << "the largest block left";
}

// The 50-byte structure: EAX at 1Ch, EBX at 10h, ES at 22h, flags at 20h.
TEST_F(vesa_bios, a_real_mode_call_runs_the_interrupt_with_the_structures_registers) {
    set_video_mode(0x13);
    std::array<uint8_t, 50> structure{};
    // AH 0Fh asks the video BIOS for the current mode. Its answer has to come back in the
    // structure, not in the registers of the DPMI call.
    const uint32_t eax = 0x0F00;
    std::memcpy(&structure[0x1C], &eax, 4);
    structure[0x20] = 0x01; // a carry in
    cpu_registers regs;
    regs.eax = 0x0300;
    regs.ebx = 0x10;
    regs.es = data_selector();
    regs.edi = reinterpret_cast<uintptr_t>(structure.data());
    call_interrupt(0x31, regs);
    // This carry reports whether the DPMI call itself worked; the flags of the simulated interrupt
    // are separate, in the structure.
    EXPECT_EQ(regs.cflag, 0u);
    EXPECT_EQ(structure[0x1C], 0x13) << "AL: the mode";
    EXPECT_EQ(structure[0x1D], 40) << "AH: the columns";
}

TEST_F(vesa_bios, a_caller_without_vbe2_gets_no_oem_name_strings) {
    uint8_t *buffer = linear(0x20000);
    // The fill serves two checks: the buffer does not begin with the "VBE2" signature, so the
    // caller counts as an older one, and any byte the BIOS leaves alone still reads 55h. Segment
    // 2000h in ES is this same linear address 20000h.
    std::memset(buffer, 0x55, 512);
    cpu_registers regs;
    regs.eax = 0x4F00;
    regs.es = 0x2000;
    call_interrupt(0x10, regs);
    ASSERT_EQ(ax_of(regs), vbe_success);
    EXPECT_EQ(std::memcmp(buffer, "VESA", 4), 0);
    // VBE 2.0 keeps its far pointers to the vendor name, product name and product revision in
    // these fields.
    for (int field : {0x16, 0x1A, 0x1E}) {
        uint32_t pointer;
        std::memcpy(&pointer, buffer + field, 4);
        EXPECT_EQ(pointer, 0u) << field;
    }
    EXPECT_EQ(buffer[0x100], 0x55) << "the OEM data area is not the BIOS's to fill";
}

TEST_F(vesa_bios, the_window_functions_need_a_vesa_mode_and_refuse_what_the_card_lacks) {
    set_video_mode(0x13);
    EXPECT_EQ(ax_of(call_video_bios(0x4F05, 0, 1)), 0x034F);
    // Bit 14 of the mode number asks for a linear frame buffer. The refusal must come before
    // anything changes, so mode 13h is still checked as current afterwards.
    EXPECT_EQ(ax_of(call_video_bios(0x4F02, 0x4101)), 0x014F) << "no linear frame buffer";
    EXPECT_EQ(virtual_pc::video_mode(), 0x13);
    EXPECT_EQ(ax_of(call_video_bios(0x4F02, 0x0101)), vbe_success);
    EXPECT_EQ(ax_of(call_video_bios(0x4F05, 0x0001, 1)), 0x014F) << "no window B";
    // AX comes back as it went in; AL is then not 4Fh, which is how a caller recognises a missing
    // function.
    EXPECT_EQ(ax_of(call_video_bios(0x4F03)), 0x4F03) << "a function not provided";
    EXPECT_EQ(ax_of(call_video_bios(0x4F02, 0x0013)), vbe_success) << "VGA modes too";
    EXPECT_EQ(virtual_pc::video_mode(), 0x13);
}

TEST_F(vesa_bios, a_mode_set_clears_video_memory_unless_asked_to_keep_it) {
    ASSERT_EQ(ax_of(call_video_bios(0x4F02, 0x0101)), vbe_success);
    // The window is set again after each mode set, so that all accesses reach the same byte of
    // video memory wherever the mode set leaves the window.
    ASSERT_EQ(ax_of(call_video_bios(0x4F05, 0, 3)), vbe_success);
    linear(0xA0000)[10] = 99;
    // Bit 15 in 8103h asks for mode 103h with memory kept; the later 0101h lacks the bit, so the
    // 99 must be gone.
    ASSERT_EQ(ax_of(call_video_bios(0x4F02, 0x8103)), vbe_success);
    ASSERT_EQ(ax_of(call_video_bios(0x4F05, 0, 3)), vbe_success);
    EXPECT_EQ(linear(0xA0000)[10], 99);
    ASSERT_EQ(ax_of(call_video_bios(0x4F02, 0x0101)), vbe_success);
    ASSERT_EQ(ax_of(call_video_bios(0x4F05, 0, 3)), vbe_success);
    EXPECT_EQ(linear(0xA0000)[10], 0);
}

// Mode 13h after a VESA mode shows bank 0 from its start, 320 bytes a line.
TEST_F(vesa_bios, mode_13h_puts_the_window_start_and_line_back) {
    ASSERT_EQ(ax_of(call_video_bios(0x4F02, 0x0101)), vbe_success);
    // The window and the display start are moved away first, so that state left over by the mode
    // set would show.
    call_video_bios(0x4F05, 0, 2);
    cpu_registers start;
    start.eax = 0x4F07;
    start.edx = 100;
    call_interrupt(0x10, start);
    set_video_mode(0x13);
    // Byte 320 is the first pixel of row 1 only with the window at bank 0, the display start at 0
    // and 320 bytes a line; if any of them were left over, the white pixel would land elsewhere.
    linear(0xA0000)[320] = 15;
    const virtual_pc::screen_image image = virtual_pc::scan_out();
    ASSERT_EQ(image.width, 320);
    EXPECT_EQ(shown(image, 0, 1), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(vesa_bios, the_scan_out_follows_the_logical_line_and_the_display_start) {
    ASSERT_EQ(ax_of(call_video_bios(0x4F02, 0x0101)), vbe_success);
    cpu_registers line;
    line.eax = 0x4F06;
    // The length is given in pixels; mode 101h has one byte a pixel, so the bytes returned in BX
    // equal the pixels in CX. DX returns how many such lines fit in 4 MB: 4194304 / 1000 = 4194.
    line.ecx = 1000;
    call_interrupt(0x10, line);
    ASSERT_EQ(ax_of(line), vbe_success);
    EXPECT_EQ(line.ebx & 0xFFFF, 1000u);
    EXPECT_EQ(line.ecx & 0xFFFF, 1000u);
    EXPECT_EQ(line.edx & 0xFFFF, (4u << 20) / 1000);
    linear(0xA0000)[1000] = 15;                // (0, 1) at 1000 bytes a line
    linear(0xA0000)[2 * 1000 + 8 + 1000] = 15; // (0, 1) once the picture starts at (8, 2)
    EXPECT_EQ(shown(virtual_pc::scan_out(), 0, 1), (std::array<int, 3>{255, 255, 255}));
    cpu_registers start;
    start.eax = 0x4F07;
    start.ecx = 8;
    start.edx = 2;
    call_interrupt(0x10, start);
    ASSERT_EQ(ax_of(start), vbe_success);
    const virtual_pc::screen_image moved = virtual_pc::scan_out();
    EXPECT_EQ(shown(moved, 0, 1), (std::array<int, 3>{255, 255, 255}));
    // The picture now begins at byte 2 * 1000 + 8 = 2008, which was never written, while (0, 1)
    // reads byte 3008.
    EXPECT_EQ(shown(moved, 0, 0), (std::array<int, 3>{0, 0, 0}));

    line = {};
    line.eax = 0x4F06;
    line.ecx = 600; // shorter than the picture
    call_interrupt(0x10, line);
    EXPECT_EQ(ax_of(line), 0x014F);
}

// Modes with fewer than four bytes a pixel leave the rest of each array zero, and the test copies
// only the bytes that the mode uses.
struct direct_case {
    int mode;
    std::array<uint8_t, 4> red, green, blue; // the pixel's bytes, lowest first
};

TEST_F(vesa_bios, direct_colour_modes_show_their_bit_layouts) {
    // The two-byte values are little-endian words: red is 7C00h with five bits a colour in mode
    // 110h, but F800h in 111h, where green has six bits. Each full field must scan out as 255,
    // whatever its width.
    const direct_case cases[] = {
        {0x110, {0x00, 0x7C}, {0xE0, 0x03}, {0x1F, 0x00}},
        {0x111, {0x00, 0xF8}, {0xE0, 0x07}, {0x1F, 0x00}},
        {0x112, {0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00}, {0xFF, 0x00, 0x00}},
        {0x118, {0x00, 0x00, 0xFF, 0x00}, {0x00, 0xFF, 0x00, 0x00}, {0xFF, 0x00, 0x00, 0x00}},
    };
    for (const direct_case &c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(ax_of(call_video_bios(0x4F02, uint16_t(c.mode))), vbe_success);
        const int bytes = c.mode == 0x112 ? 3 : c.mode == 0x118 ? 4 : 2;
        uint8_t *window = linear(0xA0000);
        std::memcpy(window, c.red.data(), bytes);
        std::memcpy(window + bytes, c.green.data(), bytes);
        std::memcpy(window + 2 * bytes, c.blue.data(), bytes);
        const virtual_pc::screen_image image = virtual_pc::scan_out();
        EXPECT_EQ(shown(image, 0, 0), (std::array<int, 3>{255, 0, 0}));
        EXPECT_EQ(shown(image, 1, 0), (std::array<int, 3>{0, 255, 0}));
        EXPECT_EQ(shown(image, 2, 0), (std::array<int, 3>{0, 0, 255}));
        // Nothing was drawn at the fourth pixel, so colour here would mean a wrong pixel size or
        // memory that the mode set did not clear.
        EXPECT_EQ(shown(image, 3, 0), (std::array<int, 3>{0, 0, 0}));
    }
}

} // namespace
