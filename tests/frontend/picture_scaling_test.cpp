#include "sdl/picture_scaling.h"

#include <gtest/gtest.h>

#include <vector>

namespace frontend {
namespace {

using virtual_pc::screen_image;

// The picture scaled into rows `row_pixels` wide that start filled with `spare`.
std::vector<uint32_t> scaled(const screen_image &picture, const screen_scaling &scaling,
                             int row_pixels, uint32_t spare) {
    std::vector<uint32_t> pixels(size_t(row_pixels) * scaling.picture.height, spare);
    scale_picture_into(picture, scaling, pixels.data(), row_pixels * 4);
    return pixels;
}

screen_image grey_row(std::vector<uint8_t> levels) {
    screen_image picture{int(levels.size()), 1, {}};
    for (uint8_t level : levels) picture.rgb.insert(picture.rgb.end(), {level, level, level});
    return picture;
}

uint32_t grey(uint32_t level) {
    return level << 16 | level << 8 | level;
}

// At whole-number factors each pixel fills its block exactly, in rows `pitch` apart that keep
// their spare ends.
TEST(picture_scaling, whole_number_factors_repeat_each_pixel_across_and_down) {
    const screen_image picture{
        2, 2, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC}};
    const uint32_t a = 0x112233, b = 0x445566, c = 0x778899, d = 0xAABBCC, spare = 0xDEAD;
    const std::vector<uint32_t> expected{
        a, a, a, b, b, b, spare, spare, //
        a, a, a, b, b, b, spare, spare, //
        c, c, c, d, d, d, spare, spare, //
        c, c, c, d, d, d, spare, spare, //
    };
    EXPECT_EQ(scaled(picture, {{0, 0, 6, 4}, 3, 2, 6, 4}, 8, spare), expected);
}

// Black and white enlarged 2x to 4 pixels and stretched to 6: only the two output pixels that
// straddle the pixels' meeting are blended, as linear sampling at pixel centres blends them
// (1/6 and 5/6 of the way); 1x stretched to 4 blends everywhere between the centres.
TEST(picture_scaling, the_stretch_after_the_enlargement_blends_only_where_pixels_meet) {
    const screen_image picture = grey_row({0, 255});
    EXPECT_EQ(scaled(picture, {{0, 0, 6, 1}, 2, 1, 4, 1}, 6, 0),
              (std::vector<uint32_t>{grey(0), grey(0), grey(41), grey(212), grey(255), grey(255)}));
    EXPECT_EQ(scaled(picture, {{0, 0, 4, 1}, 1, 1, 2, 1}, 4, 0),
              (std::vector<uint32_t>{grey(0), grey(63), grey(191), grey(255)}));
}

// Down the screen the same, each channel on its own: a 1x3 picture (two rows of one colour, then
// another) enlarged 2x to 6 rows and stretched to 9.
TEST(picture_scaling, rows_are_blended_down_as_columns_across) {
    const screen_image picture{1, 3, {10, 20, 30, 10, 20, 30, 250, 240, 230}};
    const uint32_t top = 0x0A141E, bottom = 0xFAF0E6;
    EXPECT_EQ(scaled(picture, {{0, 0, 1, 9}, 1, 2, 1, 6}, 1, 0),
              (std::vector<uint32_t>{top, top, top, top, top, 0x31383E, 0xD1CBC4, bottom, bottom}));
}

} // namespace
} // namespace frontend
