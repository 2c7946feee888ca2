/*
 * Copies rectangles between blocks, between a block and the screen, and within one block, then
 * compares each result with a pattern computed from the source position. A null block pointer
 * stands for the screen. The clip in force is that of the selected target, so the tests make the
 * destination the target before they copy; building a canvas does this by itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas.h"

namespace {

// Never 0, so that every copied pixel differs from an untouched one.
uint8_t pattern_at(int x, int y) {
    // The result lies within 1-255. Pixel (10, 10) gives 1 + 100 = 101, and a step right or down
    // changes the value, so a copy shifted by one pixel shows up.
    return static_cast<uint8_t>(1 + (x * 3 + y * 7) % 255);
}

void paint_pattern(canvas &c) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) c.at(x, y) = pattern_at(x, y);
}

void paint_screen_pattern() {
    uint8_t *screen = linear(0xA0000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) screen[y * 320 + x] = pattern_at(x, y);
}

TEST(zcopyregion, copies_the_screen_into_a_block_within_the_clip) {
    virtual_pc::use_virtual_clock();
    zstartvga();
    paint_screen_pattern();
    for (bool quarter : {false, true}) {
        canvas b(320, 200);
        // The canvas has just reset the clip to its full size, so the narrowing has to come after
        // it.
        if (quarter) zchooseclip(0, 0, 159, 99);
        zcopyregion(0, 0, 319, 199, nullptr, 0, 0, b.as_block());
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const bool arrives = !quarter || (x < 160 && y < 100);
                ASSERT_EQ(b.at(x, y), arrives ? pattern_at(x, y) : 0)
                    << (quarter ? "quarter clip " : "full clip ") << x << "," << y;
            }
    }
}

TEST(zcopyregion, takes_the_corners_in_either_order) {
    virtual_pc::use_virtual_clock();
    canvas source(60, 40);
    paint_pattern(source);
    canvas reference(60, 40);
    // The position (5, 6) is where the top left corner of the area lands, whichever corners are
    // passed first.
    zcopyregion(10, 10, 40, 30, source.as_block(), 5, 6, reference.as_block());
    const int corners[][4] = {{40, 30, 10, 10}, {10, 30, 40, 10}, {40, 10, 10, 30}};
    for (const auto &c : corners) {
        canvas copy(60, 40);
        zcopyregion(c[0], c[1], c[2], c[3], source.as_block(), 5, 6, copy.as_block());
        EXPECT_EQ(copy.bytes(), reference.bytes());
    }
    // Both corners are included: columns 10-40 are 31 and rows 10-30 are 21. Counting drawn pixels
    // works because the pattern is never 0.
    EXPECT_EQ(reference.drawn().size(), 31u * 21u);
    EXPECT_EQ(reference.at(5, 6), pattern_at(10, 10));
    EXPECT_EQ(reference.at(35, 26), pattern_at(40, 30));
}

// The clip rectangle applies at the destination; cut rows and columns move the source start.
TEST(zcopyregion, clips_at_the_destination_and_shifts_the_source) {
    // With the target position (-2, -1), destination pixel (0, 0) takes source pixel (2, 1). With
    // the inner clip, the copy starts at source (1, 1) and is three columns by two rows. At -6 the
    // last source column lands on -1, so nothing arrives.
    const struct {
        const char *name;
        int to_x, to_y;
        int clip[4];
    } cases[] = {
        {"above_left_of_the_target", -2, -1, {0, 0, 7, 5}},
        {"below_right_of_the_target", 5, 4, {0, 0, 7, 5}},
        {"across_an_inner_clip", 1, 1, {2, 2, 4, 3}},
        {"wholly_left_of_the_clip", -6, 0, {0, 0, 7, 5}},
    };
    virtual_pc::use_virtual_clock();
    canvas source(6, 4);
    paint_pattern(source);
    for (const auto &c : cases) {
        canvas destination(8, 6);
        zchooseclip(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
        zcopyregion(0, 0, 5, 3, source.as_block(), c.to_x, c.to_y, destination.as_block());
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                // Works backwards from each destination pixel to its source pixel, which must lie
                // in the 6x4 source as well as pass the clip.
                const int from_x = x - c.to_x, from_y = y - c.to_y;
                const bool copied = x >= c.clip[0] && x <= c.clip[2] && y >= c.clip[1] &&
                                    y <= c.clip[3] && from_x >= 0 && from_x < 6 && from_y >= 0 &&
                                    from_y < 4;
                EXPECT_EQ(destination.at(x, y), copied ? pattern_at(from_x, from_y) : 0)
                    << c.name << " at " << x << "," << y;
            }
    }
}

TEST(zcopyregion, copies_a_block_to_the_screen_with_pitch_320) {
    virtual_pc::use_virtual_clock();
    zstartvga();
    zfilltarget(0);
    canvas source(5, 3);
    paint_pattern(source);
    // Building the source canvas made it the target with a 5x3 clip, so the screen must be
    // selected again or the copy at (300, 197) would be cut away.
    zselectscreen();
    zcopyregion(0, 0, 4, 2, source.as_block(), 300, 197, nullptr);
    const uint8_t *screen = linear(0xA0000);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(screen[(197 + y) * 320 + 300 + x], pattern_at(x, y)) << x << "," << y;
    // The copy covers columns 300-304; the next pixel to the right must stay clear.
    EXPECT_EQ(screen[197 * 320 + 305], 0);
}

TEST(zcopyregion, moves_an_area_up_or_left_within_one_surface) {
    virtual_pc::use_virtual_clock();
    canvas up(10, 10);
    paint_pattern(up);
    // Source rows 3-9 and destination rows 1-7 overlap, so a row must be read before it is
    // overwritten. The expected values come from the formula, since the source itself has changed.
    zcopyregion(2, 3, 7, 9, up.as_block(), 2, 1, up.as_block());
    for (int y = 1; y <= 7; ++y)
        for (int x = 2; x <= 7; ++x) EXPECT_EQ(up.at(x, y), pattern_at(x, y + 2)) << x << "," << y;

    canvas left(10, 10);
    paint_pattern(left);
    // Here the overlap is within each row: columns 3-9 move to 1-7, so the left columns must be
    // read before later pixels land on them.
    zcopyregion(3, 2, 9, 4, left.as_block(), 1, 2, left.as_block());
    for (int y = 2; y <= 4; ++y)
        for (int x = 1; x <= 7; ++x)
            EXPECT_EQ(left.at(x, y), pattern_at(x + 2, y)) << x << "," << y;
}

} // namespace
