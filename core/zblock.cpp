// Block files (.blk): the block's width, height and pixels as they lie in memory, without the
// spare byte.
#include <cstdio>
#include <cstdlib>

#include "zbk.h"
#include "zinternal.h"

ZBK_MODULE(zblock);

namespace {

size_t pixel_count(int16_t width, int16_t height) {
    return width > 0 && height > 0 ? size_t(width) * size_t(height) : 0;
}

block *read_block_body(loader_input &in) {
    uint8_t size[4];
    if (!in.read(size, sizeof size)) return nullptr;
    const int16_t width = int16_at(size), height = int16_at(size + 2);
    if (width < 0 || height < 0) return nullptr; // no block has a negative size
    const size_t pixels = pixel_count(width, height);
    if (zqueryfreemem() < pixels + 5) return nullptr;
    // Zeroed, so that a short file leaves its missing pixels 0.
    block *b = static_cast<block *>(calloc(pixels + 5, 1));
    if (!b) return nullptr;
    b->width = width;
    b->height = height;
    in.read_up_to(block_pixels(b), pixels);
    return b;
}

} // namespace

int zstoreblock(const char *filename, const block *b) {
    FILE *file = fopen(filename, "wb");
    if (!file) return 1;
    fwrite(b, 1, pixel_count(b->width, b->height) + 4, file);
    fclose(file);
    return 0;
}

block *zfetchblock(const char *filename) {
    if (!zlibopenfile(filename)) return nullptr;
    loader_input in;
    block *b = read_block_body(in);
    fclose(zlibfile);
    return b;
}
