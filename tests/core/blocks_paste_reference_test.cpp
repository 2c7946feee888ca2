// The block paste and the transparent row copy against a plain per-pixel model, on random
// blocks, targets, clip rectangles and positions and on every width at the clip edges, on this
// processor's paths and on the baseline ones.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "canvas.h"
#include "code_paths.h"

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

void fill_randomly(std::mt19937 &random, canvas &target) {
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) target.at(x, y) = uint8_t(random());
}

struct clip_box {
    int left, top, right, bottom;
};

// Checks a paste of `b` at (x, y) with `mode` inside `clip` pixel by pixel: the target's bytes
// were `before` (a canvas's bytes, spare byte included).
void expect_pasted(const canvas &target, const std::vector<uint8_t> &before, const clip_box &clip,
                   const block *b, int x, int y, int mode) {
    for (int ty = 0; ty < target.height(); ++ty) {
        for (int tx = 0; tx < target.width(); ++tx) {
            uint8_t expected = before[4 + ty * target.width() + tx];
            const int bx = tx - x, by = ty - y;
            const bool in_clip =
                tx >= clip.left && tx <= clip.right && ty >= clip.top && ty <= clip.bottom;
            if (in_clip && bx >= 0 && by >= 0 && bx < b->width && by < b->height) {
                const uint8_t source = block_pixels(b)[by * b->width + bx];
                if (mode == 0 || source != 0) expected = source;
            }
            ASSERT_EQ(target.at(tx, ty), expected) << "pixel " << tx << "," << ty;
        }
    }
    ASSERT_EQ(target.bytes().back(), before.back()) << "the spare byte was written";
}

class block_paste_reference : public on_code_paths<> {};

TEST_P(block_paste_reference, matches_the_per_pixel_model_on_random_pastes) {
    virtual_pc::use_virtual_clock();
    std::mt19937 random(20);
    const int common_widths[] = {8, 16, 32};
    for (int trial = 0; trial < 400; ++trial) {
        SCOPED_TRACE(trial);
        const int target_width = between(random, 8, 70), target_height = between(random, 4, 40);
        canvas target(target_width, target_height);
        fill_randomly(random, target);
        const std::vector<uint8_t> before = target.bytes();
        // Widths the copy treats specially: the common ones and the target's own.
        const int pick = between(random, 0, 4);
        const int width = pick < 3   ? common_widths[pick]
                          : pick < 4 ? target_width
                                     : between(random, 1, 80);
        block *b = random_block(random, width, between(random, 1, 50));
        const int left = between(random, 0, target_width - 1);
        const int top = between(random, 0, target_height - 1);
        const bool full_clip = random() % 2 == 0;
        const clip_box clip{full_clip ? 0 : left, full_clip ? 0 : top,
                            full_clip ? target_width - 1 : between(random, left, target_width - 1),
                            full_clip ? target_height - 1
                                      : between(random, top, target_height - 1)};
        zchooseclip(clip.left, clip.top, clip.right, clip.bottom);
        // A block as wide as the target is often placed at its left edge, where it is one run.
        const bool at_left_edge = width == target_width && random() % 2 == 0;
        const int x = at_left_edge ? 0 : between(random, -width - 4, target_width + 4);
        const int y = between(random, -b->height - 4, target_height + 4);
        const int mode = between(random, 0, 2);
        zpasteblock(x, y, b, mode);
        expect_pasted(target, before, clip, b, x, y, mode);
        zdiscardblock(b);
    }
}

// Each width 1 to 70 (every row copy, the 16x16 square among them), whole and cut by each edge
// of the clip rectangle, opaque and transparent.
TEST_P(block_paste_reference, matches_the_per_pixel_model_at_every_width_and_clip_edge) {
    virtual_pc::use_virtual_clock();
    std::mt19937 random(70);
    const clip_box clip{3, 2, 90, 40};
    for (int width = 1; width <= 70; ++width) {
        for (int height : {1, 3, 16, 17}) {
            block *b = random_block(random, width, height);
            const int xs[] = {clip.left - 3, 10, clip.right - width + 4};
            const int ys[] = {clip.top - 2, 5, clip.bottom - height + 2};
            for (int mode : {0, 1})
                for (int x : xs)
                    for (int y : ys) {
                        SCOPED_TRACE(testing::Message() << width << "x" << height << " at " << x
                                                        << "," << y << " mode " << mode);
                        canvas target(96, 48);
                        fill_randomly(random, target);
                        zchooseclip(clip.left, clip.top, clip.right, clip.bottom);
                        const std::vector<uint8_t> before = target.bytes();
                        zpasteblock(x, y, b, mode);
                        expect_pasted(target, before, clip, b, x, y, mode);
                    }
            zdiscardblock(b);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(paths, block_paste_reference, every_code_path, code_paths_name);

// zcopysolid(destination + offset, source + offset, count) against the per-byte model.
void expect_copied_solid(std::mt19937 &random, int count, int offset) {
    std::vector<uint8_t> source(256), destination(256);
    for (auto &byte : source) byte = random() % 3 == 0 ? 0 : uint8_t(random());
    for (auto &byte : destination) byte = uint8_t(random());
    std::vector<uint8_t> expected = destination;
    for (int i = offset; i < offset + count; ++i)
        if (source[i]) expected[i] = source[i];
    zcopysolid(destination.data() + offset, source.data() + offset, count);
    ASSERT_EQ(destination, expected) << "count " << count << " offset " << offset;
}

class copy_solid_reference : public on_code_paths<> {};

TEST_P(copy_solid_reference, matches_the_per_byte_model_on_random_runs) {
    virtual_pc::use_virtual_clock();
    std::mt19937 random(16);
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(trial);
        const int count = between(random, 0, 100), offset = between(random, 0, 15);
        expect_copied_solid(random, count, offset);
    }
}

// Every length to past three 64-byte steps, at every alignment within 16 bytes.
TEST_P(copy_solid_reference, matches_the_per_byte_model_at_every_length_and_alignment) {
    virtual_pc::use_virtual_clock();
    std::mt19937 random(17);
    for (int count = 0; count <= 200; ++count)
        for (int offset = 0; offset < 16; ++offset) expect_copied_solid(random, count, offset);
}

INSTANTIATE_TEST_SUITE_P(paths, copy_solid_reference, every_code_path, code_paths_name);

} // namespace
