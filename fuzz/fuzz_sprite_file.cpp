// Sprite files of any content: the reader must neither crash nor touch memory outside the file's
// data, the table and its blocks, and what it loads must survive a write and a second read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "fuzz_input.h"
#include "machine.h"
#include "zbk.h"

namespace {

constexpr int table_size = 40;

bool same_image(const block *a, const block *b) {
    if (!a || !b) return a == b;
    const size_t pixels = size_t(uint16_t(a->width)) * uint16_t(a->height);
    return a->width == b->width && a->height == b->height &&
           memcmp(block_pixels(a), block_pixels(b), pixels) == 0;
}

// Writes the loaded table and palette and reads them back: the same images must come out.
void check_round_trip(const uint8_t *p, block **table) {
    const std::string path = scratch_file("again.spr");
    if (zstoresprites(p, path.c_str(), table, 0, table_size - 1) != 0) abort();
    uint8_t again_palette[768];
    block *again[table_size] = {};
    zfetchsprites(again_palette, path.c_str(), again, 0, table_size - 1);
    if (memcmp(again_palette, p, sizeof again_palette) != 0) abort();
    for (int n = 0; n < table_size; ++n) {
        if (!same_image(again[n], table[n])) abort();
    }
    zdiscardsprites(again, 0, table_size - 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = scratch_file("input.spr");
    write_file(path, data, size);
    uint8_t p[768] = {};
    block *table[table_size] = {};
    zfetchsprites(p, path.c_str(), table, 0, table_size - 1);
    check_round_trip(p, table);
    zdiscardsprites(table, 0, table_size - 1);
    // A range inside the file, and one that starts below 0.
    zfetchsprites(p, path.c_str(), table, 5, 9);
    zdiscardsprites(table, 5, 9);
    zfetchsprites(p, path.c_str(), table, -7, 2);
    zdiscardsprites(table, -7, 2);
    return 0;
}
