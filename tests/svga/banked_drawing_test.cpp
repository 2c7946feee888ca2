// The banked primitives, blocks and text: their bank arithmetic at the window's end, their
// clipping, and every drawing compared pixel for pixel with the core's own routine drawing the
// same into a 640x480 block.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "code_paths.h"
#include "font_file.h"
#include "own_process.h"
#include "vesa_screen.h"

namespace {

// Row 102 of a 640-wide screen starts 65280 bytes in: bank 0 ends at its x = 256.
constexpr int boundary_row = 102, boundary_x = 256;

// Turns a screen position into an index into the vector visible_screen() returns. x is not checked
// against the width, so at(640, 5) would quietly name the pixel (0, 6).
size_t at(int x, int y) {
    return size_t(y) * screen_width + size_t(x);
}

// The span covers offsets 65480 to 65580, so x = 200 to 255 belongs to bank 0 and x = 256 to 300
// to bank 1. The loop also looks one pixel past either end, which catches a split that draws too
// far.
TEST_F(vesa_screen, a_span_across_the_window_end_is_split_between_two_banks) {
    zpickcolor(7);
    zstrokevesaspan(200, 300, boundary_row);
    EXPECT_EQ(vesa_call_log::banks, (std::vector<int>{0, 1}));
    const auto screen = visible_screen();
    for (int x = 199; x <= 301; ++x)
        EXPECT_EQ(screen[at(x, boundary_row)], x >= 200 && x <= 300 ? 7 : 0) << x;
}

// The last pixel is offset 65535, still in bank 0, yet the log must hold bank 1 as well. This pins
// the order of bank switches as well as the picture, so a span routine that skips the second
// switch fails here although its pixels are right.
TEST_F(vesa_screen, a_span_ending_on_the_windows_last_byte_still_selects_the_next_bank) {
    zpickcolor(7);
    zstrokevesaspan(200, boundary_x - 1, boundary_row);
    EXPECT_EQ(vesa_call_log::banks, (std::vector<int>{0, 1}));
    const auto screen = visible_screen();
    EXPECT_EQ(screen[at(boundary_x - 1, boundary_row)], 7);
    EXPECT_EQ(screen[at(boundary_x, boundary_row)], 0);
}

TEST_F(vesa_screen, a_one_pixel_span_draws_inside_the_clip_only) {
    zpickcolor(4);
    zstrokevesaspan(10, 10, 5);
    zchoosevesaclip(20, 0, 639, 479);
    zstrokevesaspan(10, 10, 6);
    const auto screen = visible_screen();
    EXPECT_EQ(screen[at(10, 5)], 4);
    EXPECT_EQ(screen[at(10, 6)], 0);
}

// The ground is colour 3 on rows 101 to 103, so the XOR works on something other than 0 and has
// neighbouring rows it could damage. The second span is given right to left: it undoes the first
// only if the ends are put in order.
TEST_F(vesa_screen, an_xor_span_twice_over_the_window_end_leaves_the_screen_as_it_was) {
    zpickcolor(3);
    zfillvesabox(0, boundary_row - 1, 639, boundary_row + 1);
    const auto before = visible_screen();
    zpickcolor(0x5A);
    zxorvesaspan(100, 400, boundary_row);
    EXPECT_EQ(visible_screen()[at(300, boundary_row)], 3 ^ 0x5A);
    zxorvesaspan(400, 100, boundary_row);
    EXPECT_EQ(visible_screen(), before);
}

// The line is wider than it is tall, so it steps once per column and each column holds exactly one
// point. The last pixel is offset 479 * 640 + 639 = 307199, which lies in bank 4, and the line
// only ever moves to higher offsets, so each bank is logged once and in order.
TEST_F(vesa_screen, the_screen_diagonal_plots_a_point_per_column_through_banks_0_to_4) {
    zpickcolor(1);
    zstrokevesaline(0, 0, 639, 479);
    EXPECT_EQ(vesa_call_log::banks, (std::vector<int>{0, 1, 2, 3, 4}));
    const auto screen = visible_screen();
    int points = 0;
    for (int x = 0; x < screen_width; ++x) {
        int in_column = 0;
        for (int y = 0; y < screen_height; ++y) in_column += screen[at(x, y)] != 0;
        EXPECT_EQ(in_column, 1) << x;
        points += in_column;
    }
    EXPECT_EQ(points, 640);
}

// Both lines pass through (256, 102), which is offset 65536: byte 0 of bank 1, not a byte beyond
// bank 0. One line reaches it by steps of 1 and the other by steps of 640, so both ways of
// carrying into the next bank are covered.
TEST_F(vesa_screen, a_line_point_on_a_window_multiple_goes_to_the_next_banks_start) {
    zpickcolor(2);
    zstrokevesaline(boundary_x - 3, boundary_row, boundary_x + 3, boundary_row);
    zstrokevesaline(boundary_x, boundary_row - 3, boundary_x, boundary_row + 3);
    const auto screen = visible_screen();
    for (int d = -3; d <= 3; ++d) {
        EXPECT_EQ(screen[at(boundary_x + d, boundary_row)], 2) << d;
        EXPECT_EQ(screen[at(boundary_x, boundary_row + d)], 2) << d;
    }
    EXPECT_EQ(linear(0xA0000)[0x10000 - 1], 0) << "nothing written past the window";
}

// The first point is offset -20 * 640 + 100 = -12700, which rounds down to bank -1; rounding
// towards zero would give bank 0 and put the hidden points on the visible screen. Rows 0 to 5 must
// still be drawn once the line has come down into bank 0.
TEST_F(vesa_screen, a_line_from_above_the_screen_passes_through_bank_minus_one) {
    zpickcolor(6);
    zstrokevesaline(100, -20, 100, 5);
    EXPECT_EQ(vesa_call_log::banks.at(1), -1);
    const auto screen = visible_screen();
    for (int y = 0; y <= 5; ++y) EXPECT_EQ(screen[at(100, y)], 6) << y;
    EXPECT_EQ(screen[at(100, 6)], 0);
}

// The corners and draw page given to zchoosevesaclip, then the clip edges expected from them. The
// page is a number of rows: it moves top and bottom and leaves left and right alone.
struct clip_case {
    int x1, y1, x2, y2, page;
    int left, top, right, bottom;
};

// With page 480 the rows 0 to 479 become 480 to 959. In the second case the x corners are swapped
// to 10 and 700, then 700 is limited to 639. In the third, left stays 700 while right is limited
// to 639, so left exceeds right and the clip is empty.
TEST_F(vesa_screen, the_banked_clip_is_ordered_limited_to_the_mode_and_page_shifted) {
    const clip_case cases[] = {
        {0, 0, 639, 479, 480, 0, 480, 639, 959},
        {700, -5, 10, 500, 0, 10, 0, 639, 479},
        {700, 10, 800, 20, 0, 700, 10, 639, 20}, // admits nothing
        {-9, -9, 5000, 5000, 0, 0, 0, 639, 479},
    };
    for (const clip_case &c : cases) {
        zsetdrawpage(c.page);
        zchoosevesaclip(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(zclipleft, c.left);
        EXPECT_EQ(zcliptop, c.top);
        EXPECT_EQ(zclipright, c.right);
        EXPECT_EQ(zclipbottom, c.bottom);
    }
    // The empty clip is now used for drawing: neither a box over the whole screen nor a pixel on
    // the right edge, in a row the clip includes, may leave a mark.
    zsetdrawpage(0);
    zchoosevesaclip(700, 10, 800, 20);
    zpickcolor(9);
    zfillvesabox(0, 0, 639, 479);
    zplotvesapixel(639, 15);
    EXPECT_EQ(visible_screen(), std::vector<uint8_t>(size_t(screen_width) * screen_height, 0));
}

// Both corners of the clip belong to it, so (10, 20) and (30, 40) are filled while the pixels just
// outside stay 0. The fill colour is an argument, and zcolor must still be 11 afterwards.
TEST_F(vesa_screen, clearing_fills_the_clip_only_and_keeps_the_colour) {
    zpickcolor(11);
    zchoosevesaclip(10, 20, 30, 40);
    zclearvesa(8);
    EXPECT_EQ(zcolor, 11);
    const auto screen = visible_screen();
    EXPECT_EQ(screen[at(10, 20)], 8);
    EXPECT_EQ(screen[at(30, 40)], 8);
    EXPECT_EQ(screen[at(9, 20)], 0);
    EXPECT_EQ(screen[at(31, 40)], 0);
    EXPECT_EQ(screen[at(10, 41)], 0);
}

TEST_F(vesa_screen, pixels_read_back_across_banks_and_pages) {
    zpickcolor(200);
    zplotvesapixel(boundary_x, boundary_row);
    zplotvesapixel(639, 479);
    EXPECT_EQ(zpeekvesapixel(boundary_x, boundary_row), 200);
    EXPECT_EQ(zpeekvesapixel(boundary_x - 1, boundary_row), 0);
    EXPECT_EQ(zpeekvesapixel(639, 479), 200);
    // The page is added to y, so with page -479 row 958 reads screen row 479, the pixel plotted
    // above.
    zsetdrawpage(-479);
    EXPECT_EQ(zpeekvesapixel(639, 958), 200);
}

// Grabs the rectangle with the banked capture, cross-checked against video memory.
TEST_F(vesa_screen, a_capture_is_limited_to_the_mode_and_orders_its_corners) {
    // Each column gets its own x modulo 256 as its colour, so a captured pixel tells which column
    // it came from.
    for (int i = 0; i < 640; ++i) {
        zpickcolor(uint8_t(i));
        zstrokevesaline(i, 0, i, 479);
    }
    EXPECT_EQ(zgrabvesablock(650, 10, 700, 20), nullptr);
    // Only columns 630 to 639 and rows 470 to 479 exist on the screen, hence 10 by 10. A rectangle
    // wholly outside, as above, gives a null pointer instead of an empty block.
    block *corner = zgrabvesablock(630, 470, 700, 500);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->width, 10);
    EXPECT_EQ(corner->height, 10);
    EXPECT_EQ(block_pixels(corner)[0], 630 % 256);
    // The same 3x3 area from opposite corners must give identical blocks; the comparison covers 4
    // bytes of header and 9 pixels.
    block *a = zgrabvesablock(3, 4, 1, 2), *b = zgrabvesablock(1, 2, 3, 4);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->width, 3);
    EXPECT_EQ(std::memcmp(a, b, 4 + 9), 0);
    // The middle row passes from bank 0 to bank 1 after 56 pixels. The expected colours wrap to 0
    // at that same column, because 200 + 56 = 256.
    block *across = zgrabvesablock(200, boundary_row - 1, 300, boundary_row + 1);
    ASSERT_NE(across, nullptr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 101; ++x)
            ASSERT_EQ(block_pixels(across)[y * 101 + x], uint8_t(200 + x)) << x << "," << y;
    for (block *grabbed : {corner, a, b, across}) zdiscardblock(grabbed);
}

// ---------------------------------------------------------------------------------------------
// Banked drawing against the core's drawing into a 640x480 block

struct drawing_case {
    // The name becomes part of a Google Test name, so it may hold only letters, digits and
    // underscores and must differ from the others. The two functions must make the same calls in
    // the same order, one through the banked routines and one through the core's.
    const char *name;
    std::function<void()> banked;
    std::function<void()> core;
};

// A 16x16 block whose pixels count up, with a transparent (0) diagonal.
block *numbered_block() {
    // Pixel i is at row i / 16, column i % 16, so the multiples of 17 (0, 17, 34 up to 255) are
    // the diagonal. The caller discards the block.
    block *b = zcreateblock(16, 16);
    for (int i = 0; i < 256; ++i) block_pixels(b)[i] = i % 17 == 0 ? 0 : uint8_t(i);
    return b;
}

const std::vector<uint8_t> &test_font() {
    // The glyphs differ in width, 12 pixels for A and 4 for b, so a wrong advance shows in mixed
    // text. The bytes are static because loaded_font() hands out a pointer into them.
    static const std::vector<uint8_t> bytes = build_font_file(
        {{'A', {"..######....", ".##....##...", "##......##..", "##########..", "##......##.#"}},
         {'b', {"#...", "###.", "#..#", "###."}}});
    return bytes;
}

const font *loaded_font() {
    return reinterpret_cast<const font *>(test_font().data());
}

std::vector<drawing_case> drawing_cases() {
    // The list is built anew for the suite's size, for the test names and in each test, so the
    // static tile keeps all of these to one shared block.
    static block *tile = numbered_block();
    // Makes both halves of a text case from one set of arguments. Each half sets mode, ink and
    // paper itself, so neither depends on what was drawn before; the captures are by value because
    // the functions run after this call has returned.
    auto text_case = [](const char *name, int mode, int x, int y, const char *text, const font *f) {
        return drawing_case{name,
                            [=] {
                                zchoosetextmode(mode);
                                zchooseink(12);
                                zchoosepaper(3);
                                zprintvesatext(x, y, f, text);
                            },
                            [=] {
                                zchoosetextmode(mode);
                                zchooseink(12);
                                zchoosepaper(3);
                                zprinttext(x, y, f, text);
                            }};
    };
    return {
        {"box_over_the_window_end", [] { zfillvesabox(150, 90, 420, 130); },
         [] { zfillbox(150, 90, 420, 130); }},
        {"boxes_off_screen_and_wholly_left_of_the_clip",
         [] {
             // The first box has its corners out of order and reaches past the right and bottom
             // edges; the second ends at x = -1 and must draw nothing.
             zfillvesabox(700, 500, -40, 300);
             zfillvesabox(-50, 10, -1, 60);
         },
         [] {
             zfillbox(700, 500, -40, 300);
             zfillbox(-50, 10, -1, 60);
         }},
        {"outline", [] { zstrokevesarect(5, 95, 630, 470); }, [] { zstrokerect(5, 95, 630, 470); }},
        {"lines_in_every_direction",
         [] {
             for (int i = 0; i < 16; ++i) zstrokevesaline(320, 240, i * 40, i % 2 ? 0 : 479);
             zstrokevesaline(-30, -40, 700, 300);
             zstrokevesaline(639, 0, 0, 479);
             zstrokevesaline(17, 17, 17, 17);
         },
         [] {
             for (int i = 0; i < 16; ++i) zstrokeline(320, 240, i * 40, i % 2 ? 0 : 479);
             zstrokeline(-30, -40, 700, 300);
             zstrokeline(639, 0, 0, 479);
             zstrokeline(17, 17, 17, 17);
         }},
        {"spans_and_pixels",
         [] {
             for (int y = 95; y < 110; ++y) zstrokevesaspan(-10 + y, 700 - y, y);
             zplotvesapixel(boundary_x, boundary_row + 5);
             zplotvesapixel(-1, 3);
         },
         [] {
             for (int y = 95; y < 110; ++y) zstrokespan(-10 + y, 700 - y, y);
             zplotpixel(boundary_x, boundary_row + 5);
             zplotpixel(-1, 3);
         }},
        {"opaque_and_transparent_blocks",
         [] {
             // The tiles run from (-8, -8) to (655, 460), opaque and transparent in turn. The
             // single ones after them are cut by the right edge, end one column short of it, are
             // cut by the left edge, and cross the window's end: from x = 250, six pixels of row
             // 102 fall in bank 0 and ten in bank 1.
             for (int i = 0; i < 40; ++i) zpastevesablock(i * 17 - 8, i * 12 - 8, tile, i % 2);
             zpastevesablock(630, 20, tile, 0);
             zpastevesablock(623, 40, tile, 0);
             zpastevesablock(-5, 300, tile, 0);
             zpastevesablock(250, boundary_row - 8, tile, 0);
         },
         [] {
             for (int i = 0; i < 40; ++i) zpasteblock(i * 17 - 8, i * 12 - 8, tile, i % 2);
             zpasteblock(630, 20, tile, 0);
             zpasteblock(623, 40, tile, 0);
             zpasteblock(-5, 300, tile, 0);
             zpasteblock(250, boundary_row - 8, tile, 0);
         }},
        text_case("rom_font_ink_and_paper", 2, 200, boundary_row - 3, "VESA Text String", nullptr),
        text_case("rom_font_ink_only_at_the_edges", 0, -3, 475, "Edge", nullptr),
        text_case("rom_font_paper_only_at_the_right", 1, 620, -4, "Right", nullptr),
        text_case("loaded_font_across_the_window_end", 2, 250, boundary_row - 2, "AbAbA",
                  loaded_font()),
        text_case("loaded_font_clipped_left_and_bottom", 0, -7, 476, "AbA", loaded_font()),
    };
}

// Each drawing on this processor's paste and bank switch paths and on the baseline ones.
class banked_against_core : public vesa_screen,
                            public testing::WithParamInterface<std::tuple<size_t, code_paths>> {
    // As a member it is in place before SetUp and the test body run, and it lasts until the
    // fixture is destroyed.
    taking_code_paths taken_{std::get<1>(GetParam())};
};

TEST_P(banked_against_core, draws_what_the_core_draws_in_a_640x480_block) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    const drawing_case drawing = drawing_cases()[std::get<0>(GetParam())];
    SCOPED_TRACE(drawing.name);
    zpickcolor(14);
    drawing.banked();
    const auto screen = visible_screen();

    // The reference has the screen's exact size, so one index serves both pictures. Pixels that
    // neither side draws must compare equal, which relies on a new block being all 0 like the
    // fresh screen.
    block *reference = zcreateblock(screen_width, screen_height);
    zselecttarget(reference);
    zpickcolor(14);
    drawing.core();
    zselectscreen();
    const uint8_t *expected = block_pixels(reference);
    int differences = 0;
    for (size_t i = 0; i < screen.size(); ++i) {
        if (screen[i] == expected[i]) continue;
        // Only the first five differing pixels are reported one by one, so a badly wrong drawing
        // does not flood the log; the total is checked after the loop.
        if (++differences <= 5)
            ADD_FAILURE() << "pixel (" << i % screen_width << ", " << i / screen_width << ") is "
                          << int(screen[i]) << ", the core drew " << int(expected[i]);
    }
    EXPECT_EQ(differences, 0);
    // Two blank pictures would also compare equal, so the drawing must have left at least one
    // pixel.
    EXPECT_GT(std::count_if(screen.begin(), screen.end(), [](uint8_t p) { return p != 0; }), 0)
        << "the drawing shows something";
    zdiscardblock(reference);
}

INSTANTIATE_TEST_SUITE_P(every_drawing, banked_against_core,
                         testing::Combine(testing::Range<size_t>(0, drawing_cases().size()),
                                          every_code_path),
                         [](const auto &info) {
                             return std::string(drawing_cases()[std::get<0>(info.param)].name) +
                                    "_on_" + code_paths_name({std::get<1>(info.param), info.index});
                         });

TEST_F(vesa_screen, grid_text_places_rom_characters_in_8x8_cells) {
    zchoosegrid(1);
    zchoosetextmode(0);
    zchooseink(9);
    EXPECT_EQ(zprintvesatext(2, 3, nullptr, "II"), 2);
    EXPECT_EQ(ztextx, 2);
    const auto screen = visible_screen();
    auto cell_inked = [&](int x, int y) {
        int ink = 0;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) ink += screen[at(x + c, y + r)] == 9;
        return ink;
    };
    EXPECT_GT(cell_inked(16, 24), 0);
    EXPECT_EQ(cell_inked(16, 24), cell_inked(24, 24));
    EXPECT_EQ(cell_inked(8, 24), 0);
}

TEST_F(vesa_screen, text_advances_and_counts_characters) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    // Sixteen ROM characters of 8 pixels advance to 128. A code a font has no glyph for, 300 in
    // the ROM font or 200 in the loaded one, advances by 0, whereas a clipped character still
    // advances by its full width.
    EXPECT_EQ(zprintvesatext(0, 0, nullptr, "VESA Text String"), 16);
    EXPECT_EQ(ztextx, 128);
    EXPECT_EQ(zprintvesachar(300, 0, 0, nullptr), 0);
    zchoosevesaclip(0, 0, 3, 479);
    EXPECT_EQ(zprintvesachar('W', 0, 20, nullptr), 8) << "clipped, still the full advance";
    EXPECT_EQ(zprintvesachar('A', 0, 40, loaded_font()), 12);
    EXPECT_EQ(zprintvesachar(200, 0, 40, loaded_font()), 0);
}

TEST_F(vesa_screen, rom_text_mode_two_writes_all_64_pixels_of_a_character) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    zchoosetextmode(2);
    // Ink and paper are both non-zero, so every pixel the character writes can be told from the
    // untouched screen. Its first row has four pixels on each side of the window's end.
    zchooseink(1);
    zchoosepaper(2);
    zprintvesachar('H', boundary_x - 4, boundary_row, nullptr);
    const auto screen = visible_screen();
    int written = 0;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            written += screen[at(boundary_x - 4 + c, boundary_row + r)] != 0;
    EXPECT_EQ(written, 64);
}

TEST_F(vesa_screen, a_transparent_draw_of_an_empty_block_changes_nothing) {
    zpickcolor(5);
    zfillvesabox(0, 0, 100, 100);
    const auto before = visible_screen();
    // A new block holds only 0, the transparent index, so drawing it transparently leaves the box
    // as it is. The two calls with a null block must likewise do nothing.
    block *empty = zcreateblock(40, 40);
    zpastevesablock(10, 10, empty, 1);
    zpastevesablock(10, 10, nullptr, 0);
    zpastevesablockpart(0, 0, 5, 5, nullptr, 0, 0, 0);
    EXPECT_EQ(visible_screen(), before);
    zdiscardblock(empty);
}

TEST_F(vesa_screen, part_of_a_block_is_drawn_from_its_ordered_corners) {
    block *tile = numbered_block();
    // The corners are put in order as (2, 2) to (9, 9), an 8x8 part whose top left lands on (100,
    // 50). Screen pixel (107, 56) therefore shows block pixel (9, 8), value 8 * 16 + 9 = 137, and
    // x = 108 is already outside.
    zpastevesablockpart(9, 9, 2, 2, tile, 100, 50, 0);
    const auto screen = visible_screen();
    EXPECT_EQ(screen[at(100, 50)], block_pixels(tile)[2 * 16 + 2]);
    EXPECT_EQ(screen[at(107, 57)], 0) << "the diagonal's pixel is 0";
    EXPECT_EQ(screen[at(107, 56)], block_pixels(tile)[8 * 16 + 9]);
    EXPECT_EQ(screen[at(108, 50)], 0);
    zdiscardblock(tile);
}

} // namespace
