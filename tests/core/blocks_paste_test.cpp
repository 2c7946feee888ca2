/*
 * Checks creating, grabbing and pasting blocks and the transparent byte copy at fixed, hand-picked
 * positions. Drawing goes to the canvas a test has made, and the result is read back from it. The
 * table of pastes is run against a small model that works out what one target pixel must hold from
 * the clip, the block's position and the mode. Blocks belong to the test, which discards them when
 * done.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "canvas.h"

namespace {

constexpr uint8_t background = 0xEE;

// A block whose pixels all differ from their neighbours, with a zero wherever (x + 2y) % 5 == 0.
block *patterned_block(int width, int height) {
    // For 16 x 16, (1, 0) gives 2 and (0, 1) gives 17, while (1, 2) is zero because 1 + 4 = 5. The
    // largest value is 255 at (14, 15); (15, 15) would reach 256 but is one of the zeros.
    block *b = zcreateblock(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            block_pixels(b)[y * width + x] = (x + 2 * y) % 5 == 0 ? 0 : uint8_t(1 + x + 16 * y);
    return b;
}

struct paste_case {
    const char *name;
    int x, y, mode;
    int clip_left, clip_top, clip_right, clip_bottom; // applied with zchooseclip
};

// What a paste leaves at (tx, ty) of a 320x200 target filled with the background.
uint8_t expected_after_paste(const paste_case &c, const block *b, int tx, int ty) {
    // Both clip edges are included, so an inverted clip such as 100..20 holds no pixel.
    const bool in_clip =
        tx >= c.clip_left && tx <= c.clip_right && ty >= c.clip_top && ty <= c.clip_bottom;
    const int bx = tx - c.x, by = ty - c.y;
    if (!in_clip || bx < 0 || by < 0 || bx >= b->width || by >= b->height) return background;
    const uint8_t source = block_pixels(b)[by * b->width + bx];
    return c.mode != 0 && source == 0 ? background : source;
}

// The 16 x 16 block at (-4, -4) leaves 12 x 12 pixels, and at (310, 195) it leaves 10 x 5. The
// wholly outside cases miss the clip by one: at x = -16 the last column is -1. With the inner clip
// the block covers 5..20, so its first five columns and rows are cut and its last ones lie on the
// clip edge.
const paste_case paste_cases[] = {
    {"cut_at_top_left", -4, -4, 0, 0, 0, 319, 199},
    {"cut_at_bottom_right", 310, 195, 0, 0, 0, 319, 199},
    {"opaque_copies_zeros", 100, 50, 0, 0, 0, 319, 199},
    {"mode_1_keeps_target_under_zeros", 100, 50, 1, 0, 0, 319, 199},
    {"any_non_zero_mode_is_transparent", 100, 50, 2, 0, 0, 319, 199},
    {"inner_clip_on_all_sides", 5, 5, 1, 10, 10, 20, 20},
    {"wholly_right_of_clip", 320, 10, 0, 0, 0, 319, 199},
    {"wholly_below_clip", 10, 200, 0, 0, 0, 319, 199},
    {"wholly_left_of_clip", -16, 10, 0, 0, 0, 319, 199},
    {"wholly_above_clip", 10, -16, 0, 0, 0, 319, 199},
    {"inverted_clip_draws_nothing", 10, 10, 0, 100, 50, 20, 10},
};

class block_paste : public testing::TestWithParam<paste_case> {};

TEST_P(block_paste, draws_exactly_the_clipped_block) {
    virtual_pc::use_virtual_clock();
    const paste_case &c = GetParam();
    canvas target(320, 200, background);
    zchooseclip(c.clip_left, c.clip_top, c.clip_right, c.clip_bottom);
    block *b = patterned_block(16, 16);
    zpasteblock(c.x, c.y, b, c.mode);
    int wrong = 0;
    for (int ty = 0; ty < 200; ++ty)
        for (int tx = 0; tx < 320; ++tx)
            if (target.at(tx, ty) != expected_after_paste(c, b, tx, ty)) ++wrong;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(target.bytes().back(), background) << "the canvas's spare byte was written";
    zdiscardblock(b);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(cases, block_paste, testing::ValuesIn(paste_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(block_paste, null_block_draws_nothing) {
    virtual_pc::use_virtual_clock();
    canvas target(8, 8, background);
    zpasteblock(0, 0, nullptr, 0);
    EXPECT_TRUE(target.drawn().empty());
}

TEST(block_create, gives_zeroed_pixels_and_spare_byte_and_refuses_negative_sizes) {
    virtual_pc::use_virtual_clock();
    block *b = zcreateblock(7, 3);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(zquerywidth(b), 7);
    EXPECT_EQ(zqueryheight(b), 3);
    for (int i = 0; i < 7 * 3 + 1; ++i) EXPECT_EQ(block_pixels(b)[i], 0) << i;
    zdiscardblock(b);
    EXPECT_EQ(zcreateblock(-1, 2), nullptr);
    EXPECT_EQ(zcreateblock(2, -3), nullptr);
}

TEST(block_grab, takes_the_rectangle_with_corners_in_any_order) {
    virtual_pc::use_virtual_clock();
    canvas target(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) target.at(x, y) = uint8_t(x * 3 + y * 5);
    zchooseclip(30, 30, 31, 31); // the grab ignores the clip
    // Both corners belong to the rectangle, so 10..20 gives width 11 and 10..30 gives height 21.
    for (auto corners :
         {std::vector{20, 30, 10, 10}, std::vector{10, 10, 20, 30}, std::vector{20, 10, 10, 30}}) {
        block *b = zgrabblock(corners[0], corners[1], corners[2], corners[3]);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->width, 11);
        ASSERT_EQ(b->height, 21);
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 11; ++x)
                EXPECT_EQ(block_pixels(b)[y * 11 + x], target.at(10 + x, 10 + y));
        zdiscardblock(b);
    }
}

TEST(block_grab, leaves_the_part_outside_the_target_zero) {
    virtual_pc::use_virtual_clock();
    canvas target(8, 6, 9);
    block *b = zgrabblock(-2, -1, 9, 6); // 12x8, the target lies at (2, 1) inside it
    ASSERT_NE(b, nullptr);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            // The grab starts at (-2, -1), so target pixel (0, 0) lands at (2, 1) and the 8 x 6
            // target fills columns 2..9 and rows 1..6.
            const bool inside = x >= 2 && x < 10 && y >= 1 && y < 7;
            EXPECT_EQ(block_pixels(b)[y * 12 + x], inside ? 9 : 0) << x << "," << y;
        }
    zdiscardblock(b);
}

TEST(block_grab, then_paste_restores_the_area) {
    virtual_pc::use_virtual_clock();
    canvas target(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) target.at(x, y) = uint8_t(x ^ y);
    const std::vector<uint8_t> before = target.bytes();
    block *saved = zgrabblock(5, 6, 25, 20);
    zfilltarget(3);
    zpasteblock(0, 0, saved, 0); // somewhere else first
    // Mode 0 is needed here: x ^ y is zero wherever x == y, and a transparent paste would leave
    // the older pixels there.
    zpasteblock(5, 6, saved, 0);
    for (int y = 6; y <= 20; ++y)
        for (int x = 5; x <= 25; ++x) EXPECT_EQ(target.at(x, y), before[4 + y * 40 + x]);
    zdiscardblock(saved);
}

TEST(copy_solid, writes_every_non_zero_byte_and_keeps_the_rest) {
    virtual_pc::use_virtual_clock();
    // Lengths and alignments around the four-byte steps, zeros in every position of a step.
    for (int offset = 0; offset < 4; ++offset) {
        // Counts up to 13 give none to three full steps with remainders from 0 to 3. The longest
        // run ends at 3 + 13 = 16, so four bytes behind it can show a write too far.
        for (int count = 0; count <= 13; ++count) {
            std::vector<uint8_t> source(20), destination(20, 0xAA);
            for (int i = 0; i < 20; ++i) source[i] = (i * 7 + count) % 3 == 0 ? 0 : uint8_t(i + 1);
            zcopysolid(destination.data() + offset, source.data() + offset, count);
            for (int i = 0; i < 20; ++i) {
                const bool copied = i >= offset && i < offset + count && source[i] != 0;
                EXPECT_EQ(destination[i], copied ? source[i] : 0xAA)
                    << "offset " << offset << " count " << count << " byte " << i;
            }
        }
    }
}

} // namespace
