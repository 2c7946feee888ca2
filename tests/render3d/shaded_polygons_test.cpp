// The shaded span, the shaded edge walk and the shaded polygon: colours stepped in 8.8 fixed
// point along edges and rows.
#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "polygon_canvas.h"

namespace {

constexpr uint8_t untouched = 200;

struct span_case {
    const char *name;
    int x1, x2, colour1, colour2;
    int first_column;
    std::vector<int> colours; // from first_column on
};

const span_case spans[] = {
    {"rising_run_ends_on_its_last_colour",
     10,
     25,
     0,
     15,
     10,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {"reversed_ends_give_the_same_pixels",
     25,
     10,
     15,
     0,
     10,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {"falling_run_stops_short_of_its_last_colour",
     0,
     15,
     15,
     0,
     0,
     {15, 14, 13, 12, 11, 10, 9, 8, 8, 7, 6, 5, 4, 3, 2, 1}},
    {"clipped_left_part_keeps_its_colours", -4, 3, 0, 7, 0, {4, 5, 6, 7}},
    {"clipped_right_part_keeps_its_colours", 28, 35, 0, 7, 28, {0, 1, 2, 3}},
    {"half_steps", 0, 9, 0, 4, 0, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}},
    {"one_pixel_takes_the_first_colour", 5, 5, 9, 200, 5, {9}},
    {"colours_wrap_modulo_256", 3, 6, 254, 257, 3, {254, 255, 0, 1}},
    {"wholly_left_of_the_clip", -9, -1, 0, 8, 0, {}},
    {"wholly_right_of_the_clip", 32, 40, 0, 8, 0, {}},
};

void PrintTo(const span_case &span, std::ostream *out) {
    *out << span.name;
}

class shaded_spans : public testing::TestWithParam<span_case> {};

TEST_P(shaded_spans, write_their_colours_on_their_row_only) {
    virtual_pc::use_virtual_clock();
    canvas target(32, 3, untouched);
    const span_case &span = GetParam();
    zshadespan(span.x1, span.x2, 1, span.colour1, span.colour2);
    std::vector<int> row(32, untouched);
    for (size_t k = 0; k < span.colours.size(); ++k) row[span.first_column + k] = span.colours[k];
    for (int x = 0; x < 32; ++x) {
        EXPECT_EQ(target.at(x, 1), row[x]) << "column " << x;
        EXPECT_EQ(target.at(x, 0), untouched);
        EXPECT_EQ(target.at(x, 2), untouched);
    }
}

INSTANTIATE_TEST_SUITE_P(zshadespan, shaded_spans, testing::ValuesIn(spans),
                         [](const auto &info) { return std::string(info.param.name); });

// A long rising run shows every colour once, in order, however the row is split into groups.
TEST(zshadespan, a_long_rising_run_steps_one_colour_a_pixel) {
    virtual_pc::use_virtual_clock();
    canvas target(300, 1, untouched);
    zshadespan(7, 262, 0, 0, 255);
    for (int k = 0; k < 256; ++k) EXPECT_EQ(target.at(7 + k, 0), k) << "pixel " << k;
    EXPECT_EQ(target.at(6, 0), untouched);
    EXPECT_EQ(target.at(263, 0), untouched);
}

// Every run length from 1 to 70 pixels, rising and falling, unclipped and cut by both clip
// columns: pixel k of the whole run shows (colour1 x 256 + k x step) >> 8, and nothing outside
// the run changes.
TEST(zshadespan, runs_of_every_length_give_the_stepped_colours_and_stay_in_place) {
    virtual_pc::use_virtual_clock();
    constexpr int width = 96;
    for (int length = 1; length <= 70; ++length) {
        for (const auto &[colour1, colour2] : {std::pair{3, 3 + 3 * length}, {250, 240 - length}}) {
            for (const auto &[x1, left, right] :
                 {std::tuple{10, 0, width - 1}, {-5, 0, width - 1}, {30, 33, 60}}) {
                canvas target(width, 1, untouched);
                zchooseclip(left, 0, right, 0);
                zshadespan(x1, x1 + length - 1, 0, colour1, colour2);
                const int step = (colour2 - colour1 + 1) * 256 / length;
                for (int x = 0; x < width; ++x) {
                    const int k = x - x1;
                    const bool inside = k >= 0 && k < length && x >= left && x <= right;
                    const int expected =
                        inside ? ((colour1 * 256 + k * step) >> 8) & 255 : untouched;
                    ASSERT_EQ(target.at(x, 0), expected)
                        << "length " << length << ", colours " << colour1 << " to " << colour2
                        << ", from column " << x1 << ", clip " << left << "-" << right
                        << ", column " << x;
                }
            }
        }
    }
}

TEST(zwalkshadeedge, steps_x_and_colour_down_the_edge_into_the_first_free_tables) {
    polygon_canvas target(4, 5);
    std::copy_n(zpolyblank, zpolyrows, zpolyleft);
    std::copy_n(zpolyblank, zpolyrows, zpolyright);
    // Colour slope -2560 / 3 = -853 (truncated toward zero), from 10 x 256 without the +1.
    zwalkshadeedge(0, 3, 0, 3, 0, 10);
    EXPECT_EQ(std::vector<int16_t>(zpolyleft + 1, zpolyleft + 4), (std::vector<int16_t>{3, 2, 1}));
    EXPECT_EQ(std::vector<int16_t>(zpolyleftshade + 1, zpolyleftshade + 4),
              (std::vector<int16_t>{10, 6, 3}));
    zwalkshadeedge(2, 2, 40, 2, 4, 44);
    EXPECT_EQ(zpolyright[3], 2);
    EXPECT_EQ(zpolyrightshade[3], 40);
    EXPECT_EQ(zpolyleft[4], 2);
    EXPECT_EQ(zpolyleftshade[4], 42);
}

// Shades run down the edges and across each row: a square shaded 0 and 8 along its top and 16
// and 24 along its bottom holds 2 (k - 1) + j at column j of row k.
TEST(zshadepoly, a_square_runs_down_its_sides_and_across_its_rows) {
    polygon_canvas target(9, 9);
    const auto square = polygon({{0, 0, 0, 0}, {8, 0, 8, 0}, {8, 8, 24, 0}, {0, 8, 16, 0}});
    zshadepoly(square.data(), 4, 0, 0);
    for (int y = 1; y <= 8; ++y)
        for (int x = 0; x <= 8; ++x) EXPECT_EQ(target.at(x, y), 2 * (y - 1) + x) << x << "," << y;
}

// Along a row whose ends have one colour the run keeps it; each row takes the colour its edges
// had a row higher.
TEST(zshadepoly, a_triangle_takes_its_edge_colours_row_by_row) {
    polygon_canvas target(9, 9);
    const auto triangle = polygon({{0, 0, 20, 0}, {0, 8, 36, 0}, {8, 8, 36, 0}});
    zshadepoly(triangle.data(), 3, 0, 0);
    EXPECT_EQ(target.colours(),
              rows({".........", "0........", "22.......", "444......", "6666.....", "88888....",
                    "000000...", "2222222..", "44444444."}));
}

// One colour at every vertex fills exactly like the flat fill in that colour, clipped or not.
TEST(zshadepoly, one_colour_at_every_vertex_fills_like_the_flat_fill) {
    const std::vector<std::vector<polypoint>> shapes = {
        {{3, 1, 0, 0}, {60, 20, 0, 0}, {20, 47, 0, 0}},
        {{-30, -10, 0, 0}, {90, 5, 0, 0}, {70, 60, 0, 0}, {-5, 40, 0, 0}},
        {{0, 0, 0, 0}, {30, 30, 0, 0}, {60, 0, 0, 0}, {60, 50, 0, 0}, {0, 50, 0, 0}},
        {{10, 10, 0, 0}, {11, 40, 0, 0}},
    };
    for (size_t n = 0; n < shapes.size(); ++n) {
        std::vector<polypoint> shape = shapes[n];
        for (polypoint &p : shape) p.colour = 77;
        polygon_canvas flat(64, 48);
        zpickcolor(77);
        zpaintpoly(shape.data(), int(shape.size()), 2, -1, nullptr);
        polygon_canvas shaded(64, 48);
        zshadepoly(shape.data(), int(shape.size()), 2, -1);
        EXPECT_EQ(shaded.bytes(), flat.bytes()) << "shape " << n;
        EXPECT_FALSE(flat.drawn().empty()) << "shape " << n;
    }
}

} // namespace
