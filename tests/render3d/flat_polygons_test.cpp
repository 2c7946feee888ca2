// The flat fill, the edge walk and the outline: which pixels a polygon covers, on shared edges
// and vertices, at the target's edges and for degenerate and concave shapes.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "polygon_canvas.h"

namespace {

void paint(const std::vector<polypoint> &points, uint8_t colour, int dx = 0, int dy = 0) {
    zpickcolor(colour);
    zpaintpoly(points.data(), int(points.size()), dx, dy, nullptr);
}

// A polygon covers the rows strictly below its top vertex down to its bottom one, and on each
// the columns from one edge's x to the other's, both included.
TEST(zpaintpoly, a_square_covers_the_rows_below_its_top_down_to_its_bottom) {
    polygon_canvas target(13, 23);
    paint(polygon({{0, 10, 0, 0}, {10, 10, 0, 0}, {10, 20, 0, 0}, {0, 20, 0, 0}}), 1);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 13; ++x)
            EXPECT_EQ(target.at(x, y), y >= 11 && y <= 20 && x <= 10 ? 1 : 0) << x << "," << y;
}

TEST(zpaintpoly, the_offsets_move_every_point_as_16_bit_sums) {
    polygon_canvas target(6, 6);
    paint(polygon({{-32768, 0, 0, 0}, {-32767, 0, 0, 0}, {-32767, 2, 0, 0}, {-32768, 2, 0, 0}}), 4,
          -32768, 1);
    EXPECT_EQ(target.colours(), rows({"......", "......", "44....", "44....", "......", "......"}));
}

TEST(zpaintpoly, a_triangle_starts_with_one_pixel_under_its_apex) {
    polygon_canvas target(101, 101);
    paint(polygon({{50, 0, 0, 0}, {100, 100, 0, 0}, {0, 100, 0, 0}}), 1);
    for (int x = 0; x <= 100; ++x) {
        EXPECT_EQ(target.at(x, 0), 0) << x;
        EXPECT_EQ(target.at(x, 1), x == 50 ? 1 : 0) << x;
        // The edges give each row the x they had a row higher: the base row ends at 99.
        EXPECT_EQ(target.at(x, 100), x <= 99 ? 1 : 0) << x;
    }
}

// Each edge gives a row the x where it stood a row higher, so two triangles that share a
// diagonal both take its pixels: nothing between them stays empty, the later one wins the seam.
TEST(zpaintpoly, triangles_on_a_shared_diagonal_leave_no_gap_and_the_later_takes_the_seam) {
    const auto upper = polygon({{0, 0, 0, 0}, {8, 0, 0, 0}, {8, 8, 0, 0}});
    const auto lower = polygon({{0, 0, 0, 0}, {8, 8, 0, 0}, {0, 8, 0, 0}});
    polygon_canvas upper_last(9, 9);
    paint(lower, 2);
    paint(upper, 1);
    EXPECT_EQ(upper_last.colours(),
              rows({".........", "111111111", "211111111", "221111111", "222111111", "222211111",
                    "222221111", "222222111", "222222211"}));
    polygon_canvas lower_last(9, 9);
    paint(upper, 1);
    paint(lower, 2);
    EXPECT_EQ(lower_last.colours(),
              rows({".........", "211111111", "221111111", "222111111", "222211111", "222221111",
                    "222222111", "222222211", "222222221"}));
}

// Squares that share a side and a corner: the shared column goes to the one drawn last, and the
// row of a shared top or bottom side belongs to the square above it only.
TEST(zpaintpoly, squares_meeting_at_a_side_and_a_corner) {
    polygon_canvas target(9, 9);
    paint(polygon({{0, 0, 0, 0}, {4, 0, 0, 0}, {4, 4, 0, 0}, {0, 4, 0, 0}}), 1);
    paint(polygon({{4, 0, 0, 0}, {8, 0, 0, 0}, {8, 4, 0, 0}, {4, 4, 0, 0}}), 2);
    paint(polygon({{4, 4, 0, 0}, {8, 4, 0, 0}, {8, 8, 0, 0}, {4, 8, 0, 0}}), 3);
    EXPECT_EQ(target.colours(),
              rows({".........", "111122222", "111122222", "111122222", "111122222", "....33333",
                    "....33333", "....33333", "....33333"}));
}

struct shape_case {
    const char *name;
    std::vector<polypoint> points;
    std::string picture;
};

// Shapes on an 8x6 target, painted in colour 1.
const shape_case shapes[] = {
    {"one_point",
     {{3, 3, 0, 0}},
     rows({"........", "........", "........", "........", "........", "........"})},
    {"flat_line",
     {{0, 2, 0, 0}, {7, 2, 0, 0}, {4, 2, 0, 0}},
     rows({"........", "........", "........", "........", "........", "........"})},
    {"two_points_a_thin_line",
     {{1, 0, 0, 0}, {1, 4, 0, 0}},
     rows({"........", ".1......", ".1......", ".1......", ".1......", "........"})},
    {"collinear_points_a_thin_diagonal",
     {{0, 0, 0, 0}, {2, 2, 0, 0}, {4, 4, 0, 0}},
     rows({"........", "1.......", ".1......", "..1.....", "...1....", "........"})},
    {"one_pixel_thin_sliver",
     {{0, 1, 0, 0}, {7, 1, 0, 0}, {7, 2, 0, 0}, {0, 2, 0, 0}},
     rows({"........", "........", "11111111", "........", "........", "........"})},
    // Clipped at every side: spans to the clip columns, rows to the target.
    {"larger_than_the_target",
     {{-20, -20, 0, 0}, {30, -20, 0, 0}, {30, 30, 0, 0}, {-20, 30, 0, 0}},
     rows({"11111111", "11111111", "11111111", "11111111", "11111111", "11111111"})},
    {"across_the_left_and_bottom_edges",
     {{-3, 3, 0, 0}, {2, 3, 0, 0}, {2, 9, 0, 0}, {-3, 9, 0, 0}},
     rows({"........", "........", "........", "........", "111.....", "111....."})},
    {"across_the_top_and_right_edges",
     {{5, -4, 0, 0}, {12, -4, 0, 0}, {12, 1, 0, 0}, {5, 1, 0, 0}},
     rows({".....111", ".....111", "........", "........", "........", "........"})},
    {"wholly_above",
     {{0, -9, 0, 0}, {7, -9, 0, 0}, {7, -1, 0, 0}, {0, -1, 0, 0}},
     rows({"........", "........", "........", "........", "........", "........"})},
    {"wholly_below",
     {{0, 5, 0, 0}, {7, 5, 0, 0}, {7, 12, 0, 0}, {0, 12, 0, 0}},
     rows({"........", "........", "........", "........", "........", "........"})},
    {"wholly_left",
     {{-9, 0, 0, 0}, {-1, 0, 0, 0}, {-1, 5, 0, 0}, {-9, 5, 0, 0}},
     rows({"........", "........", "........", "........", "........", "........"})},
    {"wholly_right",
     {{8, 0, 0, 0}, {15, 0, 0, 0}, {15, 5, 0, 0}, {8, 5, 0, 0}},
     rows({"........", "........", "........", "........", "........", "........"})},
    {"far_outside_both_ways",
     {{-30000, -30000, 0, 0}, {30000, -30000, 0, 0}, {30000, 30000, 0, 0}},
     rows({"11111111", "11111111", ".1111111", "..111111", "...11111", "....1111"})},
    // A notch cut into the top: on rows with four crossings the first written and the last
    // decide the span, here the left edges, so the part right of the notch stays empty.
    {"concave_notch",
     {{0, 0, 0, 0}, {3, 3, 0, 0}, {6, 0, 0, 0}, {6, 5, 0, 0}, {0, 5, 0, 0}},
     rows({"........", "1.......", "11......", "111.....", "1111111.", "1111111."})},
};

void PrintTo(const shape_case &shape, std::ostream *out) {
    *out << shape.name;
}

class flat_shapes : public testing::TestWithParam<shape_case> {};

TEST_P(flat_shapes, cover_exactly_their_pixels) {
    polygon_canvas target(8, 6);
    paint(GetParam().points, 1);
    EXPECT_EQ(target.colours(), GetParam().picture);
}

INSTANTIATE_TEST_SUITE_P(zpaintpoly, flat_shapes, testing::ValuesIn(shapes),
                         [](const auto &info) { return std::string(info.param.name); });

std::vector<std::tuple<int, int, int>> span_calls;

TEST(zpaintpoly, hands_each_covered_row_inside_the_target_to_the_span_routine) {
    polygon_canvas target(10, 4);
    span_calls.clear();
    const auto triangle = polygon({{8, -2, 0, 0}, {8, 9, 0, 0}, {0, 3, 0, 0}});
    zpaintpoly(triangle.data(), 3, 0, 0,
               [](int x1, int x2, int y) { span_calls.emplace_back(x1, x2, y); });
    // Rows 0-3 only; the first edge (the right one) wrote zpolyleft, so x1 > x2.
    const std::vector<std::tuple<int, int, int>> expected = {
        {8, 6, 0}, {8, 4, 1}, {8, 3, 2}, {8, 1, 3}};
    EXPECT_EQ(span_calls, expected);
    EXPECT_EQ(target.drawn().size(), 0u);
}

TEST(zwalkedge, writes_the_first_x_to_the_left_table_and_every_later_one_to_the_right) {
    polygon_canvas target(16, 6);
    std::copy_n(zpolyblank, zpolyrows, zpolyleft);
    std::copy_n(zpolyblank, zpolyrows, zpolyright);
    zwalkedge(10, 3, 0, 0); // slope 2560 / 3 = 853: rows 1-3 get 0, 3, 6
    EXPECT_EQ(std::vector<int16_t>(zpolyleft, zpolyleft + 6),
              (std::vector<int16_t>{zpolyempty, 0, 3, 6, zpolyempty, zpolyempty}));
    zwalkedge(15, 1, 15, 5);
    zwalkedge(-7, 0, -7, 2);
    EXPECT_EQ(std::vector<int16_t>(zpolyleft, zpolyleft + 6),
              (std::vector<int16_t>{zpolyempty, 0, 3, 6, 15, 15}));
    EXPECT_EQ(std::vector<int16_t>(zpolyright, zpolyright + 6),
              (std::vector<int16_t>{zpolyempty, -7, -7, 15, zpolyempty, zpolyempty}));
}

TEST(zwalkedge, an_x_of_exactly_the_empty_mark_leaves_the_row_empty_for_the_next_edge) {
    polygon_canvas target(4, 4);
    std::copy_n(zpolyblank, zpolyrows, zpolyleft);
    std::copy_n(zpolyblank, zpolyrows, zpolyright);
    zwalkedge(zpolyempty, 0, zpolyempty, 2);
    zwalkedge(3, 0, 3, 2);
    EXPECT_EQ(zpolyleft[1], 3);
    EXPECT_EQ(zpolyright[1], zpolyempty);
}

void stroke_span(int x1, int x2, int y) {
    zstrokespan(x1, x2, y);
}

// The default span routine, drawn by the fill itself, gives the pixels and tables that the same
// routine called for each row gives: on shapes whose rows reach both sides of the target for
// runs of rows, broken by narrower rows, whole or under a clip narrower than the target.
TEST(zpaintpoly, the_default_spans_match_the_span_routine_called_row_by_row) {
    const std::vector<std::vector<polypoint>> shapes = {
        {{-5, -5, 0, 0}, {40, -5, 0, 0}, {40, 40, 0, 0}, {-5, 40, 0, 0}},
        {{-30, -2, 0, 0}, {60, 3, 0, 0}, {10, 36, 0, 0}},
        {{-20, -1, 0, 0}, {30, -1, 0, 0}, {6, 12, 0, 0}, {30, 26, 0, 0}, {-20, 26, 0, 0}},
        {{2, 0, 0, 0}, {9, 4, 0, 0}, {5, 30, 0, 0}},
    };
    const int clips[][4] = {{0, 0, 11, 29}, {2, 3, 8, 20}, {0, 5, 11, 29}};
    for (size_t n = 0; n < shapes.size(); ++n) {
        for (const auto &clip : clips) {
            const auto fill = [&](polygon_canvas &target, zspanroutine span) {
                zchooseclip(clip[0], clip[1], clip[2], clip[3]);
                zpickcolor(9);
                zpaintpoly(shapes[n].data(), int(shapes[n].size()), 0, 0, span);
                return std::vector<int16_t>(zpolyright, zpolyright + target.height());
            };
            polygon_canvas by_row(12, 30);
            const auto by_row_tables = fill(by_row, stroke_span);
            polygon_canvas own(12, 30);
            const auto own_tables = fill(own, nullptr);
            EXPECT_EQ(own.colours(), by_row.colours()) << "shape " << n << ", clip " << clip[0];
            EXPECT_EQ(own_tables, by_row_tables) << "shape " << n << ", clip " << clip[0];
        }
    }
}

// Tables reserved for fewer rows than the target are never read or written past their end, and
// after the release a fill draws nothing.
TEST(zpaintpoly, stops_at_the_rows_the_tables_hold_and_draws_nothing_after_the_release) {
    polygon_canvas target(4, 8);
    zreleasepoly();
    zreservepoly(3);
    const auto square = polygon({{0, -1, 0, 0}, {3, -1, 0, 0}, {3, 7, 0, 0}, {0, 7, 0, 0}});
    paint(square, 1);
    EXPECT_EQ(target.colours(),
              rows({"1111", "1111", "1111", "....", "....", "....", "....", "...."}));
    zreleasepoly();
    paint(square, 2);
    zshadepoly(square.data(), 4, 0, 0);
    EXPECT_EQ(target.colours(),
              rows({"1111", "1111", "1111", "....", "....", "....", "....", "...."}));
}

TEST(ztracepoly, draws_the_closing_line_only_when_not_open) {
    const auto corner = polygon({{0, 0, 0, 0}, {4, 0, 0, 0}, {4, 4, 0, 0}});
    polygon_canvas open(5, 5);
    zpickcolor(1);
    ztracepoly(corner.data(), 3, 0, 0, 1);
    EXPECT_EQ(open.colours(), rows({"11111", "....1", "....1", "....1", "....1"}));
    polygon_canvas closed(5, 5);
    zpickcolor(1);
    ztracepoly(corner.data(), 3, 0, 0, 0);
    EXPECT_EQ(closed.colours(), rows({"11111", ".1..1", "..1.1", "...11", "....1"}));
}

TEST(ztracepoly, moves_the_points_by_the_offsets_and_clips_like_the_line) {
    const auto box = polygon({{0, 0, 0, 0}, {5, 0, 0, 0}, {5, 5, 0, 0}, {0, 5, 0, 0}});
    polygon_canvas target(5, 5);
    zpickcolor(3);
    ztracepoly(box.data(), 4, 1, 1, 0);
    EXPECT_EQ(target.colours(), rows({".....", ".3333", ".3...", ".3...", ".3..."}));
}

} // namespace
