// The block files of the file selector demo, drawn in the VGA's default palette (the demo loads
// none): pictures smaller than the screen in the data directory, enough of them to fill more
// than the selector's fifteen rows, a subdirectory with more, a directory named like a block
// file and a file of another kind that the block mask leaves out.
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "builders.h"
#include "drawing.h"
#include "generator_support.h"
#include "zbk.h"

namespace {

namespace fs = std::filesystem;

// Indices of the default palette: 24 bright hues from 32 on, a grey ramp from 16 on.
constexpr int bright_hues = 24;
// The remainder is taken twice because % keeps the sign of a negative h: -1 becomes 23 and gives
// index 55, while 27 becomes 3 and gives 35. So a painter can pass a plain count without staying
// below 24.
uint8_t default_hue(int h) {
    return uint8_t(32 + (h % bright_hues + bright_hues) % bright_hues);
}
// Levels from 16 up start the ramp again, so 17 gives index 17, the same as level 1.
uint8_t default_grey(int level) {
    return uint8_t(16 + level % 16);
}

using painter = std::function<uint8_t(int x, int y, int width, int height)>;

// One file to write: the name is appended to the directory as it stands, and paint is asked once
// per pixel for its colour index, with the picture's size passed along so that shapes can be
// placed relative to it.
struct picture {
    const char *name;
    int width, height;
    painter paint;
};

double distance(int x, int y, int cx, int cy) {
    return std::sqrt(double((x - cx) * (x - cx) + (y - cy) * (y - cy)));
}

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
const std::vector<picture> &pictures() {
    static const std::vector<picture> all = {
        {"sunset.blk", 160, 100,
         [](int x, int y, int w, int h) -> uint8_t {
             // Tested before the sea, so the sun's lower part shows over the water instead of
             // being cut at the horizon.
             if (distance(x, y, w / 2, h * 3 / 4) < 28) return 14; // the sun
             if (y > h * 3 / 4) return uint8_t(1 + (x + y) % 2);   // the sea
             // Rows 0 to 75 reach this line, so y * 6 / 100 runs from 0 to 4, which is indices 32
             // to 36.
             return default_hue(y * 6 / h);                        // a blue to magenta sky
         }},
        {"arch.blk", 96, 64,
         [](int x, int y, int w, int h) -> uint8_t {
             // The centre lies just below the last row, so only the upper half of the ring falls
             // inside the picture.
             const double r = distance(x, y, w / 2, h);
             // Inside the ring int(r) - 28 runs from 0 to 15, one hue for each pixel of radius.
             return r > 28 && r < 44 ? default_hue(int(r) - 28) : default_grey(4);
         }},
        {"bands.blk", 120, 40, [](int, int y, int, int) { return default_hue(y / 5 * 3); }},
        {"checks.blk", 80, 80,
         [](int x, int y, int, int) -> uint8_t { return (x / 10 + y / 10) % 2 ? 15 : 4; }},
        {"circles.blk", 100, 100,
         [](int x, int y, int w, int h) {
             // The farthest pixel, the corner at (0, 0), is about 70.7 away, and 70 / 6 is 11, so
             // the circles use the first twelve hues.
             return default_hue(int(distance(x, y, w / 2, h / 2)) / 6);
         }},
        {"diamond.blk", 64, 64,
         [](int x, int y, int w, int h) -> uint8_t {
             return std::abs(x - w / 2) + std::abs(y - h / 2) < 28 ? 9 : 0;
         }},
        {"grid.blk", 90, 60,
         [](int x, int y, int, int) -> uint8_t { return x % 10 == 0 || y % 10 == 0 ? 10 : 2; }},
        {"halo.blk", 72, 72,
         [](int x, int y, int w, int h) {
             return default_grey(15 - int(distance(x, y, w / 2, h / 2)) / 3);
         }},
        {"plaid.blk", 80, 50,
         [](int x, int y, int, int) -> uint8_t {
             // The column is tested first, so the upright stripes run unbroken over the level
             // ones.
             return uint8_t(x % 16 < 4 ? 12 : y % 16 < 4 ? 13 : 5);
         }},
        {"rainbow.blk", 144, 24,
         [](int x, int, int w, int) { return default_hue(x * bright_hues / w); }},
        {"rings.blk", 60, 60,
         [](int x, int y, int w, int h) -> uint8_t {
             return int(distance(x, y, w / 2, h / 2)) % 8 < 4 ? 11 : 1;
         }},
        {"dots.blk", 64, 40,
         [](int x, int y, int, int) -> uint8_t { return x % 8 < 3 && y % 8 < 3 ? 14 : 8; }},
        {"frame.blk", 80, 60,
         [](int x, int y, int w, int h) -> uint8_t {
             return x < 6 || y < 6 || x >= w - 6 || y >= h - 6 ? 6 : 0;
         }},
        {"steps.blk", 96, 48,
         [](int x, int y, int, int h) -> uint8_t { return y >= h - x / 2 ? 2 : 11; }},
        {"stripes.blk", 48, 96, [](int x, int, int, int) { return default_hue(x / 6 * 4); }},
        {"waves.blk", 128, 48,
         [](int x, int y, int, int h) -> uint8_t {
             return y > h / 2 + int(8 * fixed_sin(x / 8.0)) ? 9 : 3;
         }},
    };
    return all;
}

// Kept apart from the list above because these go into the subdirectory; deep2.blk is 70 wide, so
// its grey level reaches 17 and wraps past the ramp's end.
const std::vector<picture> &deeper_pictures() {
    static const std::vector<picture> all = {
        {"deep1.blk", 50, 50, [](int x, int y, int, int) { return default_hue(x / 5 + y / 5); }},
        {"deep2.blk", 70, 30, [](int x, int, int, int) { return default_grey(x / 4); }},
        {"deep3.blk", 40, 80,
         [](int x, int y, int, int) -> uint8_t { return (x + y) % 12 < 6 ? 6 : 14; }},
    };
    return all;
}

// Paints the picture in memory, stores it, then fetches the file again and compares the two
// blocks, so a file that doesn't survive the round trip is reported here. The directory must exist
// already.
void write_picture(const fs::path &directory, const picture &p) {
    owned_block b = new_block(p.width, p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) pixel(b.get(), x, y) = p.paint(x, y, p.width, p.height);
    const fs::path path = directory / p.name;
    require(zstoreblock(path.c_str(), b.get()) == 0, "cannot write " + path.string());
    const owned_block back(zfetchblock(path.c_str()));
    require(same_block(b.get(), back.get()), path.string() + " does not read back");
}

} // namespace

// data_dir must exist before the call, as the first pictures are written before any directory is
// made.
void write_selector_blocks(const fs::path &data_dir) {
    for (const picture &p : pictures()) write_picture(data_dir, p);
    const fs::path deeper = data_dir / "blocks";
    // Has to come before the loop that writes into it; a directory left by an earlier run is no
    // error.
    fs::create_directories(deeper);
    for (const picture &p : deeper_pictures()) write_picture(deeper, p);
    fs::create_directories(data_dir / "save.blk");
    std::ofstream(data_dir / "readme.txt") << "The block files here are pictures for the file "
                                              "selector demo.\n";
}
