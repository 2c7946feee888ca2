// Map file reader: any bytes as a .zmp file read into arrays of the platform game's sizes (101
// objects, 52 images); a map that loads is panned over, its tiles and pixels read and its objects
// painted. Files that end the program by design are skipped: a wrong magic, a map size that is
// negative or too large, and a grid the file does not hold whole.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_input.h"
#include "machine.h"
#include "zbk.h"

namespace {

const std::string input_path = scratch_file("input.zmp");
constexpr int object_records = 101;
constexpr int object_images = 52;

int16_t word_at(const uint8_t *at) {
    return static_cast<int16_t>(at[0] | at[1] << 8);
}

bool passes_the_fatal_checks(const uint8_t *data, size_t size) {
    if (size < 6 || word_at(data) != 0x230F) return false;
    const long columns = word_at(data + 2), rows = word_at(data + 4);
    if (columns < 0 || rows < 0 || columns * rows > 32767) return false;
    return size >= 6 + size_t(2 * columns * rows);
}

// Tiles 0-9 and images 0-50 of the game's tables, some missing, in a few sizes.
struct images {
    block *tiles[256] = {};
    block *figures[object_images] = {};
    images() {
        for (int tile = 0; tile < 10; ++tile) tiles[tile] = zcreateblock(16, 16);
        for (int image = 0; image <= 50; image += 1 + image % 3)
            figures[image] = zcreateblock(8 + image % 20, 4 + image % 30);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static images set;
    if (!passes_the_fatal_checks(data, size)) return 0;
    write_file(input_path, data, size);
    int16_t table[256];
    mapobject objects[object_records] = {};
    zopenwindow(0, 0, -1, 4, 3, set.tiles);
    int16_t *grid = zfetchmap(0, input_path.c_str(), table, objects, object_records);
    if (grid) {
        for (int step = 0; step < 4; ++step) {
            zpanwindow(0, 37 * step - 20, 23 * step - 10);
            zpaintobjects(0, 0, object_records - 1, set.figures, objects, object_images);
            zwritetile(0, 13 * step, 7 * step, step);
            zreadtile(0, 29 * step - 3, 11 * step);
            zreadmappixel(0, 31 * step - 5, 17 * step - 2);
        }
        zdropmap(grid);
    }
    zclosewindow(0);
    return 0;
}
