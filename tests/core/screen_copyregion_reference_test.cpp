// The area copy against a per-pixel model on random rectangles, positions and clips, between two
// blocks and inside one block where the destination lies above the source or left of it on the
// same rows.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "canvas.h"

namespace {

constexpr int surface_width = 72, surface_height = 40;

int between(std::mt19937 &random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

void fill_randomly(canvas &c, std::mt19937 &random) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) c.at(x, y) = uint8_t(random());
}

TEST(copyregion_reference, matches_the_per_pixel_model_on_random_copies) {
    virtual_pc::use_virtual_clock();
    std::mt19937 random(17);
    for (int trial = 0; trial < 600; ++trial) {
        const bool within_one = trial % 3 == 0;
        canvas source(surface_width, surface_height);
        canvas destination(surface_width, surface_height);
        fill_randomly(source, random);
        fill_randomly(destination, random);
        canvas &to = within_one ? source : destination;
        const int left = between(random, 0, surface_width - 1);
        const int top = between(random, 0, surface_height - 1);
        const int right = between(random, left, std::min(surface_width - 1, left + 40));
        const int bottom = between(random, top, surface_height - 1);
        int x = between(random, -20, surface_width), y = between(random, -10, surface_height);
        if (within_one) { // above the source, or left of it on the same rows
            if (random() % 2) {
                y = top, x = between(random, left - 40, left);
            } else {
                y = between(random, top - 30, top - 1);
            }
        }
        zselecttarget(to.as_block()); // the clip of the destination, sometimes narrowed
        if (random() % 2)
            zchooseclip(between(random, 0, 20), between(random, 0, 10),
                        between(random, 30, surface_width - 1),
                        between(random, 20, surface_height - 1));
        const int clip_left = zclipleft, clip_top = zcliptop, clip_right = zclipright,
                  clip_bottom = zclipbottom;
        std::vector<uint8_t> expected = to.bytes();
        const std::vector<uint8_t> from = source.bytes();
        for (int row = 0; row <= bottom - top; ++row)
            for (int column = 0; column <= right - left; ++column) {
                const int tx = x + column, ty = y + row;
                if (tx >= clip_left && tx <= clip_right && ty >= clip_top && ty <= clip_bottom)
                    expected[4 + ty * surface_width + tx] =
                        from[4 + (top + row) * surface_width + left + column];
            }
        // Corners in either order name the same rectangle.
        if (random() % 2)
            zcopyregion(right, bottom, left, top, source.as_block(), x, y, to.as_block());
        else
            zcopyregion(left, top, right, bottom, source.as_block(), x, y, to.as_block());
        ASSERT_EQ(to.bytes(), expected) << "trial " << trial;
    }
}

} // namespace
