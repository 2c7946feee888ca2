// Map file reader: any bytes as a .zmp file read into arrays of the sizes the programs use (the
// platform game's 256 tiles, 101 objects and 52 images; the maze games' 101 tiles, 100 objects
// and 101 images; the tile animation's 100 tiles; the scrolling set-ups' 6 tiles and 5 objects);
// a map that loads is panned over, its tiles and pixels read and its objects painted. Files that
// end the program by design are skipped: a wrong magic, a map size that is negative or too large,
// and a grid the file does not hold whole.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "machine.h"
#include "zbk.h"

namespace {

const std::string input_path = scratch_file("input.zmp");
constexpr int most_tiles = 256, most_images = 101;

int16_t word_at(const uint8_t *at) {
    return static_cast<int16_t>(at[0] | at[1] << 8);
}

bool passes_the_fatal_checks(const uint8_t *data, size_t size) {
    if (size < 6 || word_at(data) != 0x230F) return false;
    const long columns = word_at(data + 2), rows = word_at(data + 4);
    if (columns < 0 || rows < 0 || columns * rows > 32767) return false;
    return size >= 6 + size_t(2 * columns * rows);
}

// The table sizes of one program: tile images, object records and object images.
struct program_tables {
    int tiles, objects, images;
};
constexpr program_tables programs[] = {{256, 101, 52}, {101, 100, 101}, {100, 256, 100}, {6, 5, 6}};

// Tiles 1-9 and every few images, some missing, in a few sizes; each program's tables are the
// first entries of these, copied into arrays of exactly the program's sizes, so that a read past
// one is a read past its memory.
struct images {
    block *tiles[most_tiles] = {};
    block *figures[most_images] = {};
    images() {
        for (int tile = 1; tile < 10; ++tile) tiles[tile] = zcreateblock(16, 16);
        for (int image = 0; image < most_images; image += 1 + image % 3)
            figures[image] = zcreateblock(8 + image % 20, 4 + image % 30);
    }
};

void play_map(const images &set, const program_tables &tables) {
    const std::vector<block *> tiles(set.tiles, set.tiles + tables.tiles);
    const std::vector<block *> figures(set.figures, set.figures + tables.images);
    std::vector<mapobject> objects(size_t(tables.objects));
    int16_t table[256];
    zopenwindow(0, 0, -1, 4, 3, tiles.data(), tables.tiles);
    int16_t *grid = zfetchmap(0, input_path.c_str(), table, objects.data(), tables.objects);
    if (grid) {
        for (int step = 0; step < 4; ++step) {
            zpanwindow(0, 37 * step - 20, 23 * step - 10);
            zpaintobjects(0, 0, tables.objects - 1, figures.data(), objects.data(), tables.images);
            zwritetile(0, 13 * step, 7 * step, step);
            zreadtile(0, 29 * step - 3, 11 * step);
            zreadmappixel(0, 31 * step - 5, 17 * step - 2);
        }
        zdropmap(grid);
    }
    zclosewindow(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static images set;
    if (!passes_the_fatal_checks(data, size)) return 0;
    write_file(input_path, data, size);
    for (const program_tables &tables : programs) play_map(set, tables);
    return 0;
}
