/*
 * Draws lines, dashes and spans on small canvases and compares the touched pixels with point lists
 * or text pictures written out by hand. Building a canvas makes it the drawing target and resets
 * the clip to its full size, so a test narrows the clip and draws only after that. The tests also
 * pin down how the routines differ at the clip: zstrokeline obeys it, zquickline obeys it only for
 * rows and columns it crosses, zdashline ignores it, and zstrokespan obeys its columns but not its
 * rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "canvas.h"

namespace {

using point_list = std::vector<std::pair<int, int>>;

// Puts points in row order, y before x, because drawn() lists a canvas that way while the cases
// list pixels in walk order. The reversed x-major case, from (4, 2) to (0, 0), becomes (0, 0), (1,
// 1), (2, 1), (3, 2), (4, 2).
point_list sorted(point_list points) {
    std::sort(points.begin(), points.end(), [](auto a, auto b) {
        return std::pair(a.second, a.first) < std::pair(b.second, b.first);
    });
    return points;
}

// Both end points belong to the expected pixels, and all coordinates must stay within 0-7 because
// the test draws on an 8x8 canvas.
struct line_case {
    const char *name;
    int x1, y1, x2, y2;
    point_list pixels;
};

// Pixels of the Bresenham walk, which starts at the first end point: a line and its reverse
// need not cover the same pixels.
const line_case walked_lines[] = {
    {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    {"x_major", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
    {"x_major_reversed", 4, 2, 0, 0, {{4, 2}, {3, 2}, {2, 1}, {1, 1}, {0, 0}}},
    {"y_major", 2, 0, 0, 4, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {0, 4}}},
    {"anti_diagonal", 3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
};

class line_walk : public testing::TestWithParam<line_case> {};

TEST_P(line_walk, stroke_quick_and_solid_dash_draw_the_same_pixels) {
    virtual_pc::use_virtual_clock();
    const line_case &line = GetParam();
    // The unary plus turns each lambda into a plain function pointer. Without it the three would
    // have different types and could not share one braced list.
    for (auto draw : {+[](const line_case &l) { zstrokeline(l.x1, l.y1, l.x2, l.y2); },
                      +[](const line_case &l) { zquickline(l.x1, l.y1, l.x2, l.y2); },
                      +[](const line_case &l) { zdashline(l.x1, l.y1, l.x2, l.y2, 0xFFFF); }}) {
        // A fresh canvas for each routine, so that pixels left by the previous one cannot hide a
        // pixel the next one misses.
        canvas target(8, 8);
        zpickcolor(7);
        draw(line);
        EXPECT_EQ(target.drawn(), sorted(line.pixels));
        // The list from drawn() holds positions only, so the colour is checked separately.
        for (auto [x, y] : line.pixels) EXPECT_EQ(target.at(x, y), 7);
    }
}

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(bresenham, line_walk, testing::ValuesIn(walked_lines),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(zstrokeline, draws_a_single_point_only_inside_the_clip) {
    virtual_pc::use_virtual_clock();
    canvas target(20, 10);
    zpickcolor(3);
    zstrokeline(10, 5, 10, 5);
    EXPECT_EQ(target.drawn(), (point_list{{10, 5}}));
    zchooseclip(0, 0, 9, 9);
    // Pixel (10, 5) is already set, so it is the new point (10, 6) that shows column 10 is now
    // outside the clip.
    zstrokeline(10, 5, 10, 5);
    zstrokeline(10, 6, 10, 6);
    EXPECT_EQ(target.drawn(), (point_list{{10, 5}}));
}

TEST(zstrokeline, clamps_horizontal_and_vertical_lines_to_the_clip) {
    virtual_pc::use_virtual_clock();
    canvas target(12, 8);
    zpickcolor(1);
    zchooseclip(2, 1, 9, 6);
    zstrokeline(-50, 3, 500, 3); // clamped to columns 2-9
    zstrokeline(11, 4, 0, 4);    // reversed, clamped too
    zstrokeline(5, 0, 5, 7);     // rows 1-6 only
    zstrokeline(0, 7, 11, 7);    // below the clip rows: nothing
    zstrokeline(10, 0, 10, 7);   // right of the clip columns: nothing
    // Rows 3 and 4 come from the two horizontal lines, column 5 from the vertical one.
    EXPECT_EQ(target.picture(), "............\n"
                                ".....#......\n"
                                ".....#......\n"
                                "..########..\n"
                                "..########..\n"
                                ".....#......\n"
                                ".....#......\n"
                                "............\n");
}

TEST(zstrokeline, clamps_a_line_across_the_whole_screen) {
    virtual_pc::use_virtual_clock();
    zstartvga();
    // Selecting the screen also resets the clip to 0-319 by 0-199, which the expected run of 320
    // pixels depends on.
    zselectscreen();
    zfilltarget(0);
    zpickcolor(9);
    zstrokeline(-50, 100, 500, 100);
    zstrokeline(0, 250, 319, 250);
    const uint8_t *screen = linear(0xA0000);
    // The two counts work together: 320 pixels on the whole screen and 320 in row 100 mean that
    // none lies elsewhere, so the line at row 250 left nothing.
    EXPECT_EQ(std::count(screen, screen + 64000, 9), 320);
    EXPECT_EQ(std::count(screen + 100 * 320, screen + 101 * 320, 9), 320);
}

// A clipped diagonal keeps exactly the inside pixels of the unclipped one, at the same places.
TEST(zstrokeline, clips_diagonals_pixel_by_pixel) {
    virtual_pc::use_virtual_clock();
    const int lines[][4] = {{-3, -2, 13, 9}, {14, 0, 0, 11}, {1, 11, 6, -4}, {-5, 5, 20, 6}};
    for (const auto &l : lines) {
        canvas unclipped(12, 10);
        zpickcolor(5);
        zstrokeline(l[0], l[1], l[2], l[3]);
        // The new canvas takes over as target with a full clip, but the colour picked above stays
        // in force for it.
        canvas clipped(12, 10);
        zchooseclip(3, 2, 8, 7);
        // Clipping must not restart the walk at the clip edge. The line from (14, 0) to (0, 11)
        // reaches column 8 in row 4 with an error of 10, and adding 11 passes 14, so the next
        // pixel is (7, 5). Starting there with an error of 0 would give (7, 4).
        zstrokeline(l[0], l[1], l[2], l[3]);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool inside = x >= 3 && x <= 8 && y >= 2 && y <= 7;
                EXPECT_EQ(clipped.at(x, y), inside ? unclipped.at(x, y) : 0)
                    << "line " << l[0] << "," << l[1] << "-" << l[2] << "," << l[3] << " at " << x
                    << "," << y;
            }
    }
}

TEST(zquickline, clamps_only_lines_on_clip_rows_and_columns) {
    virtual_pc::use_virtual_clock();
    canvas target(10, 8);
    zpickcolor(2);
    zchooseclip(2, 2, 7, 5);
    zquickline(0, 3, 9, 3); // on a clip row: clamped
    zquickline(4, 0, 4, 7); // in a clip column: clamped
    zquickline(0, 7, 9, 7); // below the clip rows: drawn in full
    zquickline(9, 0, 9, 6); // right of the clip columns: drawn in full
    // Pixels (0, 0) and (1, 1) lie outside the clip and still appear. Both end points are kept
    // inside the target here, since the clip does not hold a diagonal back.
    zquickline(0, 0, 2, 2); // diagonal: drawn unclipped
    EXPECT_EQ(target.picture(), "#........#\n"
                                ".#.......#\n"
                                "..#.#....#\n"
                                "..######.#\n"
                                "....#....#\n"
                                "....#....#\n"
                                ".........#\n"
                                "##########\n");
}

struct dash_case {
    uint16_t pattern;
    const char *row;
};

// Bit 0 belongs to the first pixel, and the pattern starts again after 16. 0x8003 has bits 0, 1
// and 15 set, so pixels 0, 1, 15, 16, 17, 31, 32 and 33 are drawn.
TEST(zdashline, draws_pixel_k_when_pattern_bit_k_mod_16_is_set) {
    virtual_pc::use_virtual_clock();
    const dash_case cases[] = {
        {0x5555, "#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#."},
        {0x0000, "........................................"},
        {0x0001, "#...............#...............#......."},
        {0x8003, "##.............###.............###......"},
    };
    for (const auto &c : cases) {
        canvas target(40, 1);
        zpickcolor(4);
        zdashline(0, 0, 39, 0, c.pattern);
        EXPECT_EQ(target.picture(), std::string(c.row) + "\n") << std::hex << c.pattern;
    }
}

TEST(zdashline, keeps_skipped_pixels_and_ignores_the_clip) {
    virtual_pc::use_virtual_clock();
    canvas target(6, 6, 9);
    zpickcolor(1);
    zchooseclip(2, 2, 3, 3);
    zdashline(5, 5, 0, 0, 0x0015); // pixels 0, 2, 4 of the walk from (5, 5)
    // Only (3, 3) is inside the clip, so the other two points show that it is ignored. Pixel 1 of
    // the walk, (4, 4), has a clear bit and keeps the background 9.
    EXPECT_EQ(target.drawn(), (point_list{{1, 1}, {3, 3}, {5, 5}}));
    EXPECT_EQ(target.at(4, 4), 9);
}

// Both columns belong to the span, and x1 may be greater than x2.
struct span_case {
    const char *name;
    int x1, x2;
    const char *row;
};

TEST(zstrokespan, orders_and_clamps_to_the_clip_columns) {
    virtual_pc::use_virtual_clock();
    const span_case cases[] = {
        {"inside", 3, 6, "...####...."},
        {"reversed", 6, 3, "...####...."},
        {"single", 5, 5, ".....#....."},
        {"past_both_sides", -20, 40, ".########.."},
        {"left_of_clip", -5, 0, "..........."},
        {"right_of_clip", 9, 12, "..........."},
        // Full-width compares: a bound of 65539 is not read as its low 16 bits (3).
        {"beyond_16_bits", 2, 65539, "..#######.."},
    };
    for (const auto &c : cases) {
        canvas target(11, 3);
        zchooseclip(1, 0, 8, 0); // row 2 lies outside the clip rows
        zpickcolor(6);
        // The span is ordered first, then cut to columns 1-8: -20 to 40 gives 1-8, while -5 to 0
        // ends before column 1 and draws nothing. Row 2 is drawn although the clip covers row 0
        // only, so the caller answers for the row.
        zstrokespan(c.x1, c.x2, 2);
        EXPECT_EQ(target.picture(), std::string("...........\n...........\n") + c.row + "\n")
            << c.name;
    }
}

} // namespace
