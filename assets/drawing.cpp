/*
 * Supplies the generator's colours, repeatable pseudo-random numbers and picture blocks. The
 * colour helpers share one layout, so an entry picked by master_shade is one that master_palette
 * has filled. A picture starts in new_block, is drawn with pixel or fill, and ends in
 * write_checked_block, which stores it, fetches it again and compares the two with same_block. A
 * failed step goes to require.
 */
#include "drawing.h"

#include <algorithm>

#include "generator_support.h"

namespace {

struct rgb {
    int red, green, blue;
};

// 1-15 in the usual order of a PC's sixteen colours, our own levels.
constexpr rgb basic_colours[15] = {
    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21},
    {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

// Full-strength colour of each ramp, in the order of `hue`.
constexpr rgb ramp_colours[14] = {
    {63, 0, 0},   {63, 32, 0}, {63, 60, 0},  {40, 63, 0}, {0, 52, 0},   {0, 44, 36},  {0, 60, 63},
    {20, 44, 63}, {8, 12, 63}, {36, 12, 63}, {60, 0, 56}, {63, 30, 44}, {40, 24, 10}, {63, 46, 36},
};

constexpr int first_ramp = 32;
constexpr int shades = 16;
constexpr int full_shade = 11; // shades 0-10 rise from dark to the full colour, 12-15 pale out

// Up to full_shade the level is scaled: level 63 gives 5 at shade 0 and 63 at shade 11. Above that
// it moves towards 63 in fifths, so shade 15 keeps a tint: level 0 reaches 63 * 4 / 5 = 50.
int shaded(int level, int shade) {
    if (shade <= full_shade) return level * (shade + 1) / (full_shade + 1);
    return level + (63 - level) * (shade - full_shade) / (shades - full_shade);
}

void store(palette_bytes &p, int index, rgb colour) {
    p[size_t(3 * index)] = uint8_t(colour.red);
    p[size_t(3 * index + 1)] = uint8_t(colour.green);
    p[size_t(3 * index + 2)] = uint8_t(colour.blue);
}

} // namespace

palette_bytes master_palette() {
    // Zeroing makes entry 0 black. The ramps end exactly at entry 255, as 32 + 14 * 16 = 256.
    palette_bytes p{};
    for (int i = 0; i < 15; ++i) store(p, 1 + i, basic_colours[i]);
    for (int shade = 0; shade < shades; ++shade) {
        const int level = 63 * shade / (shades - 1);
        store(p, master_grey(shade), {level, level, level});
    }
    for (int ramp = 0; ramp < 14; ++ramp) {
        const rgb full = ramp_colours[ramp];
        for (int shade = 0; shade < shades; ++shade) {
            store(p, first_ramp + ramp * shades + shade,
                  {shaded(full.red, shade), shaded(full.green, shade), shaded(full.blue, shade)});
        }
    }
    return p;
}

// Orange at shade 11 is 32 + 16 + 11 = 59. The shade is not checked; one outside 0-15 lands
// outside the ramp.
uint8_t master_shade(hue ramp, int shade) {
    return uint8_t(first_ramp + int(ramp) * shades + shade);
}

// A state of zero would stay zero, which is why the constructor turns a zero seed into 1.
uint32_t pattern_generator::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

owned_block new_block(int width, int height) {
    owned_block b(zcreateblock(width, height));
    require(b != nullptr, "out of memory for a block");
    return b;
}

bool same_block(const block *a, const block *b) {
    if (!a || !b) return a == b;
    // Negative sizes count as no pixels instead of wrapping to a huge count.
    const size_t pixels = size_t(std::max<int>(a->width, 0)) * size_t(std::max<int>(a->height, 0));
    return a->width == b->width && a->height == b->height &&
           std::equal(block_pixels(a), block_pixels(a) + pixels, block_pixels(b));
}

void write_checked_block(const std::filesystem::path &path, const block *picture) {
    const std::string name = path.string();
    require(zstoreblock(name.c_str(), picture) == 0, "cannot write " + name);
    const owned_block read(zfetchblock(name.c_str()));
    require(same_block(read.get(), picture), name + " reads back changed");
}

void fill(block *b, int x1, int y1, int x2, int y2, uint8_t colour) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) pixel(b, x, y) = colour;
}
