// Drawing helpers shared by the generator's content builders: the master palette, a fixed
// pattern generator (the host's rand is never used, so every run writes the same bytes) and
// blocks owned by the builder that draws them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <filesystem>
#include <string>

#include "generator_support.h"
#include "zbk.h"

using palette_bytes = std::array<uint8_t, 768>;

// 0 black; 1-15 basic colours; 16-31 a grey ramp; from 32 on fourteen ramps of 16 shades, dark
// to light: red, orange, yellow, lime, green, teal, cyan, sky, blue, violet, magenta, pink,
// brown, skin.
palette_bytes master_palette();
enum class hue {
    red,
    orange,
    yellow,
    lime,
    green,
    teal,
    cyan,
    sky,
    blue,
    violet,
    magenta,
    pink,
    brown,
    skin
};
// Entry of the master palette for shade 0 (darkest) to 15 (lightest) of a ramp.
uint8_t master_shade(hue ramp, int shade);
constexpr uint8_t master_grey(int shade) {
    return uint8_t(16 + shade);
}

// A small xorshift generator with a fixed start: the same numbers on every run and machine.
class pattern_generator {
  public:
    explicit pattern_generator(uint32_t seed) : state_(seed ? seed : 1) {}
    uint32_t next();
    int below(int bound) { return int(next() % uint32_t(bound)); }
    // A point with 0 <= x < width and 0 <= y < height. Its two numbers are drawn in a fixed
    // order, y first, never as two arguments of one call, whose order each compiler chooses.
    struct point {
        int x, y;
    };
    point place(int width, int height) {
        const int y = below(height);
        return {below(width), y};
    }

  private:
    uint32_t state_;
};

// Sine and cosine of an angle in radians from additions, multiplications and divisions alone,
// each rounded as IEEE arithmetic fixes it: the pictures drawn with them depend neither on the
// host's maths library nor on which calls a compiler works out at compile time.
double fixed_sin(double angle);
double fixed_cos(double angle);

struct block_release {
    void operator()(block *b) const { zdiscardblock(b); }
};
using owned_block = std::unique_ptr<block, block_release>;

// A new block of every pixel 0; throws a generation_error when memory runs out.
owned_block new_block(int width, int height);
// Same size and pixels (two nulls count as the same).
bool same_block(const block *a, const block *b);
// Pixel (x, y) of a block, unchecked.
inline uint8_t &pixel(block *b, int x, int y) {
    return block_pixels(b)[y * b->width + x];
}
// Fills the rectangle (x1, y1)-(x2, y2), corners inclusive, unchecked.
void fill(block *b, int x1, int y1, int x2, int y2, uint8_t colour);

// Writes the block with the toolkit's block writer and requires the reader to give it back.
void write_checked_block(const std::filesystem::path &path, const block *picture);

// Writes the picture with the master palette through a picture writer (zstorepcx, zstorebmp)
// and requires the matching reader to give both back unchanged.
template <typename Store, typename Fetch>
void write_checked_picture(const std::filesystem::path &path, const block *picture, Store store,
                           Fetch fetch) {
    const palette_bytes colours = master_palette();
    const std::string name = path.string();
    require(store(name.c_str(), picture, colours.data()) == 0, "cannot write " + name);
    palette_bytes read_colours{};
    block *read = fetch(name.c_str(), read_colours.data());
    const bool same = same_block(read, picture) && read_colours == colours;
    zdiscardblock(read);
    require(same, name + " reads back changed");
}
