// What the picture readers' fuzz targets share: a file of any content must neither crash the
// reader nor make it touch memory outside the file, the block and the palette, and a picture it
// accepts must survive a write and a second read with its colours.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "zbk.h"

using picture_reader = block *(*)(const char *filename, uint8_t *p);
using picture_writer = int (*)(const char *filename, const block *b, const uint8_t *p);

inline void check_round_trip(const block *b, const uint8_t *p, picture_reader read,
                             picture_writer write, const std::string &extension) {
    const std::string path = scratch_file(("again." + extension).c_str());
    if (write(path.c_str(), b, p) != 0) abort();
    uint8_t again_colours[768];
    block *again = read(path.c_str(), again_colours);
    const size_t pixels = size_t(b->width) * size_t(b->height);
    if (!again || again->width != b->width || again->height != b->height ||
        memcmp(block_pixels(again), block_pixels(b), pixels) != 0 ||
        memcmp(again_colours, p, sizeof again_colours) != 0) {
        abort();
    }
    zdiscardblock(again);
}

inline int fuzz_picture_reader(const uint8_t *data, size_t size, picture_reader read,
                               picture_writer write, const std::string &extension) {
    const std::string path = scratch_file(("input." + extension).c_str());
    write_file(path, data, size);
    uint8_t colours[768];
    memset(colours, 0, sizeof colours); // the BMP reader leaves entries that a 1-bit file lacks
    block *b = read(path.c_str(), colours);
    if (!b) return 0;
    check_round_trip(b, colours, read, write, extension);
    zdiscardblock(b);
    return 0;
}
