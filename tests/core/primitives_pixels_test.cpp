/*
 * Checks single-pixel plotting and reading, and how the clip affects them. The last test stores an
 * inverted clip and runs the clipped lines, spans, rectangles and fills against it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "canvas.h"

namespace {

TEST(zplotpixel, draws_only_inside_the_clip_bounds_inclusive) {
    virtual_pc::use_virtual_clock();
    canvas target(6, 5);
    zpickcolor(3);
    zchooseclip(1, 1, 4, 3);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) zplotpixel(x, y);
    EXPECT_EQ(target.picture(), "......\n"
                                ".####.\n"
                                ".####.\n"
                                ".####.\n"
                                "......\n");
}

TEST(zplotfast, ignores_the_clip_and_zpeekpixel_reads_back) {
    virtual_pc::use_virtual_clock();
    canvas target(6, 5);
    zchooseclip(1, 1, 4, 3);
    zpickcolor(42);
    zplotfast(0, 0);
    zplotfast(5, 4);
    EXPECT_EQ(target.at(0, 0), 42);
    EXPECT_EQ(target.at(5, 4), 42);
    // Written through the canvas, so that zpeekpixel is tested apart from the plotting routine.
    target.at(2, 3) = 17;
    EXPECT_EQ(zpeekpixel(2, 3), 17);
    EXPECT_EQ(zpeekpixel(5, 4), 42);
}

TEST(clip_rectangle, inverted_clip_lets_no_clipped_primitive_draw) {
    virtual_pc::use_virtual_clock();
    canvas target(30, 30);
    // No x is both at least 20 and at most 5, so nothing passes. The pixel (10, 15) below would be
    // drawn if the sides were swapped into order.
    zchooseclip(20, 25, 5, 10);
    EXPECT_EQ(zclipleft, 20);
    EXPECT_EQ(zcliptop, 25);
    EXPECT_EQ(zclipright, 5);
    EXPECT_EQ(zclipbottom, 10);
    zpickcolor(1);
    zplotpixel(10, 15);
    zstrokeline(0, 15, 29, 15);
    zstrokeline(10, 0, 10, 29);
    zstrokeline(0, 0, 29, 29);
    zstrokespan(0, 29, 15);
    zstrokerect(2, 2, 27, 27);
    zfillbox(0, 0, 29, 29);
    zxorfillbox(0, 0, 29, 29, 0xFF);
    EXPECT_TRUE(target.drawn().empty());
}

} // namespace
