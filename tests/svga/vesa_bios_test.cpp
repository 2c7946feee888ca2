// The SVGA driver's BIOS side against the virtual PC's VESA BIOS: the information blocks as a
// program reads them, the mode set and the screen state it leaves, the bank cache, the draw page,
// the virtual width and the display start, and a PC without a VESA BIOS.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "own_process.h"
#include "vesa_screen.h"

namespace {

// Reads bytes up to the first zero, so the address must already be linear and the text must be
// terminated.
std::string text_at(uint32_t address) {
    return reinterpret_cast<const char *>(linear(address));
}

// Walks the 16-bit entries, low byte first, and keeps the FFFFh terminator in the result. Nothing
// else bounds the loop, so zdetectvesa must have filled the controller block first.
std::vector<int> mode_list() {
    std::vector<int> modes;
    for (uint32_t at = zcontrollerinfo.VideoModePtr;; at += 2) {
        const int mode = linear(at)[0] | linear(at)[1] << 8;
        modes.push_back(mode);
        if (mode == 0xFFFF) return modes;
    }
}

TEST(vesa_information, the_controller_block_reads_as_vbe_2_with_linear_pointers) {
    virtual_pc::use_virtual_clock();
    ASSERT_EQ(zdetectvesa(), 1);
    EXPECT_EQ(std::string(zcontrollerinfo.VbeSignature, 4), "VESA");
    EXPECT_EQ(zcontrollerinfo.VbeVersion, 0x0200);
    EXPECT_EQ(zcontrollerinfo.TotalMemory, 64); // 4 MiB in 64 KiB units
    EXPECT_EQ(zcontrollerinfo.Capabilities & 1, 0u) << "the DAC is 6 bits wide";
    EXPECT_FALSE(text_at(zcontrollerinfo.OemStringPtr).empty());
    for (uint32_t pointer : {zcontrollerinfo.OemVendorNamePtr, zcontrollerinfo.OemProductNamePtr,
                             zcontrollerinfo.OemProductRevPtr}) {
        ASSERT_NE(pointer, 0u);
        // Below 1 MiB means the pointer has been converted: C000:0100 left packed as 0xC0000100
        // would fail here, while its linear form 0xC0100 passes. Both assertions come before the
        // read, so a bad pointer is never followed.
        ASSERT_LT(pointer, 0x100000u);
        EXPECT_FALSE(text_at(pointer).empty());
    }
    // The closing 0xFFFF is the list's terminator, which mode_list returns as its last element.
    const std::vector<int> expected = {0x100, 0x101, 0x103, 0x105, 0x10D, 0x10E,
                                       0x10F, 0x110, 0x111, 0x112, 0x113, 0x114,
                                       0x115, 0x116, 0x117, 0x118, 0xFFFF};
    EXPECT_EQ(mode_list(), expected);
}

TEST(vesa_information, the_mode_list_search_finds_the_last_mode_and_not_an_absent_one) {
    virtual_pc::use_virtual_clock();
    ASSERT_EQ(zdetectvesa(), 1);
    EXPECT_EQ(zhasvesamode(0x101), 1);
    EXPECT_EQ(zhasvesamode(0x118), 1) << "the last entry before FFFFh";
    // 0x107 falls in the gap between the listed 0x105 and 0x10D, so a search that accepts a near
    // match or a range would fail here.
    EXPECT_EQ(zhasvesamode(0x107), 0);
    EXPECT_EQ(zhasvesamode(0x13), 0);
}

TEST(vesa_information, real_mode_pointers_become_linear_and_zero_stays_zero) {
    EXPECT_EQ(zrealtolinear(0xC0000100), 0xC0100u);
    // The offset overlaps the shifted segment, so the two must be added with carry: 0x12340 +
    // 0xABCD is 0x1CF0D, while joining them with OR would give 0x1ABCD.
    EXPECT_EQ(zrealtolinear(0x1234ABCD), 0x12340u + 0xABCDu);
    EXPECT_EQ(zrealtolinear(0), 0u);
}

// One row of the expected mode table; bits counts the bits that carry colour, so 15 is a valid
// value although such a pixel fills two bytes.
struct mode_case {
    int mode, width, height, bits, memory_model;
};

// Every listed mode: supported graphics with window A at A000h, 64 KiB large and 64 KiB apart.
TEST(vesa_information, every_listed_mode_describes_its_window_and_pixels) {
    virtual_pc::use_virtual_clock();
    // The 8-bit modes expect memory model 4 and the deeper ones 6. Mode 0x118 expects 32 bits per
    // pixel where 0x112 and 0x115 expect 24, so its rows are 4096 bytes long.
    const mode_case modes[] = {
        {0x100, 640, 400, 8, 4},   {0x101, 640, 480, 8, 4},   {0x103, 800, 600, 8, 4},
        {0x105, 1024, 768, 8, 4},  {0x10D, 320, 200, 15, 6},  {0x10E, 320, 200, 16, 6},
        {0x10F, 320, 200, 24, 6},  {0x110, 640, 480, 15, 6},  {0x111, 640, 480, 16, 6},
        {0x112, 640, 480, 24, 6},  {0x113, 800, 600, 15, 6},  {0x114, 800, 600, 16, 6},
        {0x115, 800, 600, 24, 6},  {0x116, 1024, 768, 15, 6}, {0x117, 1024, 768, 16, 6},
        {0x118, 1024, 768, 32, 6},
    };
    ASSERT_EQ(zdetectvesa(), 1);
    for (const mode_case &m : modes) {
        SCOPED_TRACE(m.mode);
        ASSERT_EQ(zgetvesamodeinfo(m.mode), 1);
        EXPECT_EQ(zmodeinfo.ModeAttributes & 0x19, 0x19) << "supported colour graphics";
        EXPECT_EQ(zmodeinfo.ModeAttributes & 0x80, 0) << "no linear frame buffer";
        EXPECT_EQ(zmodeinfo.WinAAttributes, 0x07);
        EXPECT_EQ(zmodeinfo.WinGranularity, 64);
        EXPECT_EQ(zmodeinfo.WinSize, 64);
        EXPECT_EQ(zmodeinfo.WinASegment, 0xA000);
        EXPECT_EQ(zmodeinfo.WinBSegment, 0);
        EXPECT_EQ(zmodeinfo.XResolution, m.width);
        EXPECT_EQ(zmodeinfo.YResolution, m.height);
        EXPECT_EQ(zmodeinfo.BitsPerPixel, m.bits);
        // Bits are rounded up to whole bytes: 15 bits give (15 + 7) / 8 = 2 bytes, so a 640-pixel
        // row takes 1280.
        EXPECT_EQ(zmodeinfo.BytesPerScanLine, m.width * ((m.bits + 7) / 8));
        EXPECT_EQ(zmodeinfo.MemoryModel, m.memory_model);
        // The driver's own copies are in bytes while the mode block counts in KiB: 64 * 1024 =
        // 65536.
        EXPECT_EQ(zvesawindowbytes, 65536);
        EXPECT_EQ(zbankbytes, 65536);
    }
    // Queried again because the loop left zmodeinfo describing 0x118. The 16-bit layout is 5-6-5:
    // blue from bit 0, green above it, red from bit 11.
    ASSERT_EQ(zgetvesamodeinfo(0x111), 1);
    EXPECT_EQ(zmodeinfo.RedMaskSize, 5);
    EXPECT_EQ(zmodeinfo.RedFieldPosition, 11);
    EXPECT_EQ(zmodeinfo.GreenMaskSize, 6);
    EXPECT_EQ(zmodeinfo.BlueFieldPosition, 0);
    EXPECT_EQ(zgetvesamodeinfo(0x107), 0) << "a mode the card does not have";
}

TEST_F(vesa_screen, a_mode_set_leaves_the_screen_state_of_the_mode) {
    EXPECT_EQ(virtual_pc::video_mode(), 0x101);
    EXPECT_EQ(zvideomode, 0x101);
    EXPECT_EQ(ztargetwidth, 640);
    EXPECT_EQ(zscreenwidth, 640);
    EXPECT_EQ(ztargetheight, 480);
    EXPECT_EQ(zscreenheight, 480);
    EXPECT_EQ(zclipleft, 0);
    EXPECT_EQ(zcliptop, 0);
    EXPECT_EQ(zclipright, 639);
    EXPECT_EQ(zclipbottom, 479);
    EXPECT_EQ(zbankhook, &zselectbank);
    // The 4 MiB hold banks 0 to 63, so 200 matches none of them and the first bank request after a
    // mode set cannot be answered from the cache.
    EXPECT_EQ(zvesabank, 200);
    EXPECT_EQ(zvesapagerow, 0);
    EXPECT_EQ(ztargetbits, linear(0xA0000));
}

TEST_F(vesa_screen, a_refused_mode_set_changes_nothing) {
    // The start and the page are moved off zero first; otherwise a refused mode set that wrongly
    // reset them would go unnoticed.
    zsetdisplaystart(8, 16);
    zsetdrawpage(20);
    EXPECT_EQ(zsetvesamode(0x107), 0);
    EXPECT_EQ(virtual_pc::video_mode(), 0x101);
    EXPECT_EQ(zvideomode, 0x101);
    EXPECT_EQ(zvesapagerow, 20);
    EXPECT_EQ(zvesadisplaystart[1], 16);
    EXPECT_EQ(zcliptop, 20);
}

TEST_F(vesa_screen, a_new_mode_set_resets_the_page_and_the_start_row_but_keeps_the_start_column) {
    zsetdisplaystart(8, 16);
    zsetdrawpage(20);
    ASSERT_EQ(zsetvesamode(0x103), 1);
    EXPECT_EQ(zvesapagerow, 0);
    EXPECT_EQ(zvesadisplaystart[0], 8);
    EXPECT_EQ(zvesadisplaystart[1], 0);
    EXPECT_EQ(zclipright, 799);
    EXPECT_EQ(zclipbottom, 599);
}

TEST_F(vesa_screen, the_bank_cache_skips_the_bios_for_the_current_bank) {
    EXPECT_EQ(zselectbank(0), 1) << "the first request after a mode set reaches the BIOS";
    EXPECT_EQ(zselectbank(0), 1);
    EXPECT_EQ(zselectbank(3), 1);
    EXPECT_EQ(zselectbank(3), 1);
    // The fixture installs the log after its own mode set, so the log starts empty, and four
    // requests leave two entries.
    EXPECT_EQ(vesa_call_log::banks, (std::vector<int>{0, 3}));
}

// Banks past the 4 MiB and below 0 are refused; the window stays on the bank it showed, so
// writes through it stay in video memory, and the refused bank is still cached.
TEST_F(vesa_screen, a_bank_outside_video_memory_is_refused_and_remembered) {
    ASSERT_EQ(zselectbank(2), 1);
    // Bank 64 would begin at 64 * 65536 = 4 MiB, the first byte past the end of video memory.
    for (int bank : {64, -1}) {
        SCOPED_TRACE(bank);
        EXPECT_EQ(zselectbank(bank), 0);
        EXPECT_EQ(zvesabank, bank);
        // The repeated request matches the cached number and returns 1 without a BIOS call, so a
        // result of 1 does not prove that the window shows that bank.
        EXPECT_EQ(zselectbank(bank), 1);
    }
    EXPECT_EQ(vesa_call_log::banks, (std::vector<int>{2, 64, -1}));
    // This write must come before video_memory, which moves the window itself. With bank 2 still
    // mapped, the byte lands at 2 * 65536 + 5 = 131077.
    linear(0xA0000)[5] = 77;
    EXPECT_EQ(video_memory(2 * window_bytes + 5, 1)[0], 77);
}

TEST_F(vesa_screen, a_granted_virtual_width_becomes_the_pitch_and_the_clip) {
    ASSERT_EQ(zsetvirtualwidth(1280), 1);
    EXPECT_EQ(zmodeinfo.XResolution, 1280);
    EXPECT_EQ(zmodeinfo.BytesPerScanLine, 1280);
    EXPECT_EQ(ztargetwidth, 1280);
    EXPECT_EQ(zclipright, 1279);
    EXPECT_EQ(zscreenwidth, 640);
    zpickcolor(9);
    // Column 1000 lies beyond the old right clip edge of 639, and row 1 depends on the pitch: the
    // pixel belongs at 1280 + 1000 = 2280, where a pitch of 640 would put it at 1640.
    zplotvesapixel(1000, 1);
    EXPECT_EQ(video_memory(1280 + 1000, 1)[0], 9);
}

TEST_F(vesa_screen, a_refused_virtual_width_changes_nothing) {
    // One width is narrower than the 640-pixel screen; the other would need 20000 * 480 =
    // 9,600,000 bytes, more than the 4 MiB present.
    for (int width : {320, 20000}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(zsetvirtualwidth(width), 0);
        EXPECT_EQ(zmodeinfo.XResolution, 640);
        EXPECT_EQ(ztargetwidth, 640);
        EXPECT_EQ(zclipright, 639);
    }
}

TEST_F(vesa_screen, the_draw_page_moves_the_clip_rows_and_the_drawing) {
    zsetdrawpage(480);
    EXPECT_EQ(zcliptop, 480);
    EXPECT_EQ(zclipbottom, 959);
    zpickcolor(5);
    // Drawing coordinates count from the page's top row, so (0, 0) lands at byte 480 * 640 =
    // 307200, and page 0 stays untouched.
    zplotvesapixel(0, 0);
    EXPECT_EQ(video_memory(480 * 640, 1)[0], 5);
    EXPECT_EQ(visible_screen()[0], 0);
    // Clip rows are given relative to the page as well: 0 to 479 is stored as 480 to 959.
    zchoosevesaclip(0, 0, 639, 479);
    EXPECT_EQ(zcliptop, 480);
    EXPECT_EQ(zclipbottom, 959);
    zsetdrawpage(0);
    EXPECT_EQ(zcliptop, 0);
    EXPECT_EQ(zclipbottom, 479);
}

// The card scans out from the display start: the second page becomes the visible picture.
TEST_F(vesa_screen, the_display_start_picks_the_visible_picture) {
    zsetdrawpage(480);
    zpickcolor(15);
    zfillvesabox(0, 0, 9, 9);
    zsetdisplaystart(0, 480);
    EXPECT_EQ(zvesadisplaystart[0], 0);
    EXPECT_EQ(zvesadisplaystart[1], 480);
    const virtual_pc::screen_image shown = virtual_pc::scan_out();
    ASSERT_EQ(shown.width, 640);
    ASSERT_EQ(shown.height, 480);
    EXPECT_EQ(shown.rgb[0], 255);
    // The box includes its corner (9, 9), so (10, 10) is the first diagonal pixel outside it; the
    // image holds three bytes per pixel.
    EXPECT_EQ(shown.rgb[(10 * 640 + 10) * 3], 0);
}

// Before any mode query the window size is 0, which the bank arithmetic divides by: the banked
// routines then draw and capture nothing instead of failing.
TEST(vesa_absent, without_a_window_size_the_banked_routines_do_nothing) {
    // The window size is a global that an earlier mode query in the same process would have
    // filled, so this test needs a process to itself.
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    zstartvga();
    ASSERT_EQ(zvesawindowbytes, 0);
    zpickcolor(4);
    zplotvesapixel(1, 1);
    zstrokevesaline(0, 0, 100, 50);
    zfillvesabox(0, 0, 50, 50);
    zstrokevesaspan(0, 50, 3);
    EXPECT_EQ(zprintvesatext(0, 0, nullptr, "ab"), 2);
    EXPECT_EQ(zpeekvesapixel(1, 1), 0);
    EXPECT_EQ(zgrabvesablock(0, 0, 10, 10), nullptr);
    const uint8_t *screen = linear(0xA0000);
    // 64000 bytes are the whole 320x200 screen at one byte per pixel, so a stray write anywhere in
    // the picture is caught.
    EXPECT_EQ(std::count(screen, screen + 64000, 0), 64000);
}

TEST(vesa_absent, without_a_vesa_bios_detection_and_mode_set_fail) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    // The VESA BIOS is removed before the driver starts and is not put back here, another reason
    // to run alone.
    virtual_pc::set_vesa_bios_present(false);
    zstartvga();
    EXPECT_EQ(zdetectvesa(), 0);
    EXPECT_EQ(zgetvesamodeinfo(0x101), 0);
    EXPECT_EQ(zsetvesamode(0x101), 0);
    // The failed mode set must leave both the machine and the driver's record in mode 13h, which
    // zstartvga had set.
    EXPECT_EQ(virtual_pc::video_mode(), 0x13);
    EXPECT_EQ(zvideomode, 0x13);
    EXPECT_EQ(zscreenwidth, 320);
}

} // namespace
