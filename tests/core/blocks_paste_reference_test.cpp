// The block paste and the transparent row copy against a plain per-pixel model, on random
// blocks, targets, clip rectangles and positions.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "canvas.h"

namespace {

// A random block with about a third of its pixels 0.
block *random_block(std::mt19937 &random, int width, int height) {
    // A transparent paste skips zeros, so the block needs plenty of them; the other pixels are 1
    // plus 0..254 and so cannot turn out zero by chance.
    block *b = zcreateblock(width, height);
    for (int i = 0; i < width * height; ++i)
        block_pixels(b)[i] = random() % 3 == 0 ? 0 : uint8_t(1 + random() % 255);
    return b;
}

// Both ends are included, and low must not be above high.
int between(std::mt19937 &random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

TEST(block_paste_reference, matches_the_per_pixel_model_on_random_pastes) {
    virtual_pc::use_virtual_clock();
    // The fixed seed repeats the same trials on each run, so the trial number in a failure message
    // is enough to find the case again.
    std::mt19937 random(20);
    const int common_widths[] = {8, 16, 32};
    for (int trial = 0; trial < 400; ++trial) {
        const int target_width = between(random, 8, 70), target_height = between(random, 4, 40);
        canvas target(target_width, target_height);
        for (int y = 0; y < target_height; ++y)
            for (int x = 0; x < target_width; ++x) target.at(x, y) = uint8_t(random());
        const std::vector<uint8_t> before = target.bytes();
        // Widths the copy treats specially: the common ones and the target's own.
        const int pick = between(random, 0, 4);
        // Picks 0 to 2 take a common width, 3 the target's width and 4 a width from 1 to 80, which
        // can be wider than the target.
        const int width = pick < 3   ? common_widths[pick]
                          : pick < 4 ? target_width
                                     : between(random, 1, 80);
        block *b = random_block(random, width, between(random, 1, 50));
        const int left = between(random, 0, target_width - 1);
        const int top = between(random, 0, target_height - 1);
        const bool full_clip = random() % 2 == 0;
        // The right edge is drawn from left upwards, so the clip is never inverted here and holds
        // at least one column.
        const int right = full_clip ? target_width - 1 : between(random, left, target_width - 1);
        const int bottom = full_clip ? target_height - 1 : between(random, top, target_height - 1);
        zchooseclip(full_clip ? 0 : left, full_clip ? 0 : top, right, bottom);
        // A block as wide as the target is often placed at its left edge, where it is one run.
        const bool at_left_edge = width == target_width && random() % 2 == 0;
        // The range reaches past both sides: x = -width - 4 puts the block's last column at -5,
        // wholly outside the target.
        const int x = at_left_edge ? 0 : between(random, -width - 4, target_width + 4);
        const int y = between(random, -b->height - 4, target_height + 4);
        const int mode = between(random, 0, 2);
        zpasteblock(x, y, b, mode);
        for (int ty = 0; ty < target_height; ++ty) {
            for (int tx = 0; tx < target_width; ++tx) {
                // The pixels start four bytes into the saved image, hence the 4 in front of the
                // row and column offset.
                uint8_t expected = before[4 + ty * target_width + tx];
                const int bx = tx - x, by = ty - y;
                const bool in_clip = tx >= (full_clip ? 0 : left) && tx <= right &&
                                     ty >= (full_clip ? 0 : top) && ty <= bottom;
                if (in_clip && bx >= 0 && by >= 0 && bx < b->width && by < b->height) {
                    const uint8_t source = block_pixels(b)[by * b->width + bx];
                    // Mode 0 copies zeros too; the other modes leave the old pixel under them.
                    if (mode == 0 || source != 0) expected = source;
                }
                ASSERT_EQ(target.at(tx, ty), expected)
                    << "trial " << trial << " pixel " << tx << "," << ty;
            }
        }
        ASSERT_EQ(target.bytes().back(), before.back()) << "the spare byte was written";
        zdiscardblock(b);
    }
}

TEST(copy_solid_reference, matches_the_per_byte_model_on_random_runs) {
    virtual_pc::use_virtual_clock();
    std::mt19937 random(16);
    for (int trial = 0; trial < 300; ++trial) {
        const int count = between(random, 0, 100), offset = between(random, 0, 15);
        // The run ends at 15 + 100 = 115 at most, so at least 13 bytes behind it must stay
        // untouched and would show a write past the end.
        std::vector<uint8_t> source(128), destination(128);
        for (auto &byte : source) byte = random() % 3 == 0 ? 0 : uint8_t(random());
        for (auto &byte : destination) byte = uint8_t(random());
        std::vector<uint8_t> expected = destination;
        for (int i = offset; i < offset + count; ++i)
            if (source[i]) expected[i] = source[i];
        zcopysolid(destination.data() + offset, source.data() + offset, count);
        // Comparing the whole buffer also covers the bytes before offset and after the run.
        ASSERT_EQ(destination, expected) << "trial " << trial;
    }
}

} // namespace
