#include "drawing.h"

#include <algorithm>
#include <cmath>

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

// pi/2 split in two: the first part's 33 bits times a quadrant number of up to 20 bits are exact.
constexpr double half_pi_high = 1.57079632673412561417e+00;
constexpr double half_pi_low = 6.07710050650619224932e-11;

// Taylor series about 0 for |x| <= pi/4, where the first term left out is below 1e-19.
double series_sin(double x) {
    const double x2 = x * x;
    double sum = 0;
    for (int n = 17; n > 1; n -= 2) sum = (sum + 1) * -x2 / (n * (n - 1));
    return x * (sum + 1);
}
double series_cos(double x) {
    const double x2 = x * x;
    double sum = 0;
    for (int n = 18; n > 0; n -= 2) sum = (sum + 1) * -x2 / (n * (n - 1));
    return sum + 1;
}

// The angle as a quadrant q (0-3) and the rest r, |r| <= pi/4: angle = (4k + q) pi/2 + r.
struct reduced_angle {
    int quadrant;
    double rest;
};
reduced_angle reduce(double angle) {
    const double k = std::floor(angle / half_pi_high + 0.5);
    const double rest = (angle - k * half_pi_high) - k * half_pi_low;
    return {int(k - 4 * std::floor(k / 4)), rest};
}

// sin(angle + quarters * pi/2).
double shifted_sin(double angle, int quarters) {
    const reduced_angle a = reduce(angle);
    switch ((a.quadrant + quarters) % 4) {
    case 0:
        return series_sin(a.rest);
    case 1:
        return series_cos(a.rest);
    case 2:
        return -series_sin(a.rest);
    default:
        return -series_cos(a.rest);
    }
}

} // namespace

double fixed_sin(double angle) {
    return shifted_sin(angle, 0);
}

double fixed_cos(double angle) {
    return shifted_sin(angle, 1);
}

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
