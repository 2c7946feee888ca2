// The line routines against a plain per-pixel model of the Bresenham walk, on random lines with
// random clip rectangles, many of the lines reaching far outside the target.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "canvas.h"

namespace {

constexpr int target_width = 64, target_height = 48;

int between(std::mt19937 &random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

struct clip_rectangle {
    int left, top, right, bottom;
    bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Calls plot(k, x, y) for pixel k of the walk from (x1, y1) to (x2, y2), one pixel at a time.
template <typename Plot>
void model_walk(int x1, int y1, int x2, int y2, bool x_major_on_tie, Plot plot) {
    const int x_step = x2 < x1 ? -1 : 1, y_step = y2 < y1 ? -1 : 1;
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    int x = x1, y = y1, error = 0;
    const bool x_major = dx > dy || (x_major_on_tie && dx == dy);
    const int count = (x_major ? dx : dy) + 1;
    for (int k = 0; k < count; ++k) {
        plot(k, x, y);
        if (x_major) {
            x += x_step, error += dy;
            if (error >= dx) y += y_step, error -= dx;
        } else {
            error += dx;
            if (error >= dy) x += x_step, error -= dy;
            y += y_step;
        }
    }
}

// What zstrokeline leaves: the walk's pixels inside the clip rectangle (for a row or a column
// those are its clamped run).
void model_stroke(std::vector<uint8_t> &pixels, int x1, int y1, int x2, int y2,
                  const clip_rectangle &clip, uint8_t colour) {
    model_walk(x1, y1, x2, y2, false, [&](int, int x, int y) {
        if (clip.holds(x, y)) pixels[4 + y * target_width + x] = colour;
    });
}

// An end point near the target, or one anywhere in the 16-bit plane.
int coordinate(std::mt19937 &random, int size) {
    return random() % 4 == 0 ? between(random, -32768, 32767) : between(random, -size, 2 * size);
}

clip_rectangle random_clip(std::mt19937 &random) {
    if (random() % 3 == 0) return {0, 0, target_width - 1, target_height - 1};
    const int left = between(random, 0, target_width - 1),
              top = between(random, 0, target_height - 1);
    return {left, top, between(random, left, target_width - 1),
            between(random, top, target_height - 1)};
}

TEST(line_reference, stroke_matches_the_per_pixel_model_on_random_lines_and_clips) {
    virtual_pc::use_virtual_clock();
    std::mt19937 random(130);
    for (int trial = 0; trial < 3000; ++trial) {
        canvas target(target_width, target_height, 0);
        const clip_rectangle clip = random_clip(random);
        zchooseclip(clip.left, clip.top, clip.right, clip.bottom);
        int x1 = coordinate(random, target_width), y1 = coordinate(random, target_height);
        int x2 = coordinate(random, target_width), y2 = coordinate(random, target_height);
        if (trial % 10 == 0) y2 = y1; // rows and columns now and then
        if (trial % 10 == 1) x2 = x1;
        zpickcolor(uint8_t(1 + trial % 255));
        std::vector<uint8_t> expected = target.bytes();
        model_stroke(expected, x1, y1, x2, y2, clip, zcolor);
        zstrokeline(x1, y1, x2, y2);
        ASSERT_EQ(target.bytes(), expected)
            << "trial " << trial << ": (" << x1 << "," << y1 << ")-(" << x2 << "," << y2
            << ") clip " << clip.left << "," << clip.top << "," << clip.right << "," << clip.bottom;
    }
}

TEST(line_reference, quick_and_dashed_match_the_model_on_random_lines_inside_the_target) {
    virtual_pc::use_virtual_clock();
    std::mt19937 random(200);
    for (int trial = 0; trial < 1000; ++trial) {
        canvas target(target_width, target_height, 0);
        const int x1 = between(random, 0, target_width - 1),
                  y1 = between(random, 0, target_height - 1);
        const int x2 = between(random, 0, target_width - 1),
                  y2 = between(random, 0, target_height - 1);
        if (x1 == x2 || y1 == y2) continue; // rows and columns go through zstrokeline
        const uint16_t pattern = uint16_t(random());
        zpickcolor(7);
        std::vector<uint8_t> quick = target.bytes(), dashed = target.bytes();
        model_walk(x1, y1, x2, y2, true, [&](int k, int x, int y) {
            quick[4 + y * target_width + x] = 7;
            if (pattern >> (k % 16) & 1) dashed[4 + y * target_width + x] = 7;
        });
        zquickline(x1, y1, x2, y2);
        ASSERT_EQ(target.bytes(), quick) << "trial " << trial;
        zfilltarget(0);
        zdashline(x1, y1, x2, y2, pattern);
        ASSERT_EQ(target.bytes(), dashed) << "trial " << trial;
    }
}

} // namespace
