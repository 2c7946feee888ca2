/*
 * Draws boxes, outlines and embossed frames on small canvases and compares the result with a
 * picture, a second canvas or a per-pixel rule. The drawing calls name no target; they go to the
 * canvas made last. The corners and the clip edges are themselves part of the box and the clip,
 * which is what the expected sizes below count on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas.h"

namespace {

TEST(zfillbox, fills_the_same_area_whatever_the_corner_order) {
    virtual_pc::use_virtual_clock();
    canvas reference(12, 10);
    zpickcolor(8);
    zfillbox(2, 3, 9, 7);
    // The other three orders of the same two corners; columns 2..9 and rows 3..7 make the 8 * 5
    // pixels counted at the end.
    const int corners[][4] = {{9, 7, 2, 3}, {2, 7, 9, 3}, {9, 3, 2, 7}};
    for (const auto &c : corners) {
        canvas target(12, 10);
        zfillbox(c[0], c[1], c[2], c[3]);
        EXPECT_EQ(target.bytes(), reference.bytes());
    }
    EXPECT_EQ(reference.drawn().size(), 8u * 5u);
}

TEST(zfillbox, clamps_to_the_clip_and_skips_boxes_wholly_outside) {
    virtual_pc::use_virtual_clock();
    canvas target(10, 8);
    zpickcolor(1);
    zchooseclip(2, 1, 7, 6);
    // Only the first two boxes leave pixels, 2 x 2 each. The others stop right beside the clip, so
    // an edge test that is off by one would draw.
    zfillbox(-5, 2, 3, 3);  // partly left of the clip: from column 2
    zfillbox(6, 5, 40, 40); // partly right and below
    zfillbox(0, 0, 1, 7);   // wholly left
    zfillbox(8, 0, 9, 7);   // wholly right
    zfillbox(0, 7, 9, 7);   // wholly below
    zfillbox(-9, -9, 9, 0); // wholly above
    EXPECT_EQ(target.picture(), "..........\n"
                                "..........\n"
                                "..##......\n"
                                "..##......\n"
                                "..........\n"
                                "......##..\n"
                                "......##..\n"
                                "..........\n");
}

TEST(zstrokerect, outlines_the_box_and_clips_each_edge) {
    virtual_pc::use_virtual_clock();
    canvas target(9, 7);
    zpickcolor(2);
    zstrokerect(6, 4, 1, 1);
    zchooseclip(0, 0, 8, 5);
    // The right edge at 12 and the bottom edge at 9 are dropped, not moved onto the clip edge.
    zstrokerect(4, 3, 12, 9); // only the top and left edges fall inside
    EXPECT_EQ(target.picture(), ".........\n"
                                ".######..\n"
                                ".#....#..\n"
                                ".#..#####\n"
                                ".######..\n"
                                "....#....\n"
                                ".........\n");
}

TEST(zxorfillbox, twice_restores_the_area) {
    virtual_pc::use_virtual_clock();
    canvas target(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) target.at(x, y) = static_cast<uint8_t>(x * 16 + y);
    const std::vector<uint8_t> before = target.bytes();
    zchooseclip(2, 3, 12, 13);
    zxorfillbox(14, 1, 1, 20, 0xA5);
    // Without this, a fill that does nothing would pass as well.
    EXPECT_NE(target.bytes(), before);
    zxorfillbox(14, 1, 1, 20, 0xA5);
    EXPECT_EQ(target.bytes(), before);
}

TEST(zxorfillbox, flips_only_the_clipped_box_and_leaves_zcolor) {
    virtual_pc::use_virtual_clock();
    canvas target(8, 6, 0x0F);
    zpickcolor(77);
    zchooseclip(1, 1, 5, 4);
    // The clip cuts the box to columns 1..3 and rows 2..4, and 0x0F ^ 0xFF is 0xF0. The colour is
    // an argument, so zcolor stays as picked.
    zxorfillbox(-3, 2, 3, 99, 0xFF);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool flipped = x >= 1 && x <= 3 && y >= 2 && y <= 4;
            EXPECT_EQ(target.at(x, y), flipped ? 0xF0 : 0x0F) << x << "," << y;
        }
    EXPECT_EQ(zcolor, 77);
}

TEST(zembossbox, draws_outline_face_shade_and_light_edges) {
    virtual_pc::use_virtual_clock();
    canvas target(8, 7, 9);
    zpickcolor(12);
    zembossbox(5, 4, 2, 1); // corners in either order
    const char *expected[] = {
        ".000000.", // outline one pixel outside the box
        ".0LLLL0.", // light top edge, including the top-right corner
        ".0LFFS0.", // light left edge, face, shaded right edge
        ".0LFFS0.",
        ".0LSSS0.", // shaded bottom edge, but the bottom-left corner is light
        ".000000.", "........",
    };
    // A letter's place here picks its value: L is at index 2, so 253; F gives 254 and S 255.
    const std::string colours = ".0LFS";
    const uint8_t values[] = {9, 0, 253, 254, 255};
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(target.at(x, y), values[colours.find(expected[y][x])]) << x << "," << y;
    // Unlike the xor fill, this call changes the current colour: 12 is lost, and a caller must
    // pick again before drawing on.
    EXPECT_EQ(zcolor, 253);
}

} // namespace
