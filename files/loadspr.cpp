// Sprite files (.spr): a palette and numbered images, read into and written from image tables.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zbk.h"
#include "zinternal.h"

ZBK_MODULE(loadspr);

namespace {

constexpr char sprite_tag[] = " Sprite File ";
constexpr size_t tag_length = sizeof sprite_tag - 1;
constexpr int16_t written_version = 4;
constexpr size_t palette_bytes = 768;

void write_int16(FILE *file, int value) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    fwrite(bytes, 1, sizeof bytes, file);
}

// Image numbers are never negative, so a range that starts below 0 starts at 0.
int first_index(int from) {
    return std::max<int>(as_int16(from), 0);
}

size_t pixel_count(const block *b) {
    return size_t(static_cast<uint16_t>(b->width)) * static_cast<uint16_t>(b->height);
}

// The pixels of one image record into a new block; false when the file does not hold them. An
// image that cannot be allocated is passed over and its entry stays null: the reader has no way
// to report it.
bool read_image(loader_input &in, uint16_t width, uint16_t height, block **entry) {
    const size_t pixels = size_t(width) * height;
    if (!in.holds(pixels)) return false;
    block *b = static_cast<block *>(malloc(pixels + 5));
    if (!b) return in.skip(pixels);
    b->width = static_cast<int16_t>(width);
    b->height = static_cast<int16_t>(height);
    block_pixels(b)[pixels] = 0;
    if (!in.read(block_pixels(b), pixels)) {
        free(b);
        return false;
    }
    *entry = b;
    return true;
}

// The records first..last; images numbered from..to go into the table, the others are passed
// over. Reading stops at the first record that the file does not hold whole.
void read_records(loader_input &in, int first, int last, block **table, int from, int to) {
    for (int n = first; n <= last; ++n) {
        uint8_t flag[2];
        if (!in.read(flag, sizeof flag)) return;
        if (int16_at(flag) != 1) continue;
        uint8_t size[4];
        if (!in.read(size, sizeof size)) return;
        const uint16_t width = uint16_at(size), height = uint16_at(size + 2);
        if (n >= from && n <= to) {
            if (!read_image(in, width, height, &table[n])) return;
        } else if (!in.skip(size_t(width) * height)) {
            return;
        }
    }
}

// Everything after the tag; a file that ends inside the palette or its last field changes
// nothing.
void read_sprite_body(loader_input &in, uint16_t version, uint8_t *p, block **table, int from,
                      int to) {
    uint8_t colours[palette_bytes + 2];
    if (!in.read(colours, sizeof colours)) return;
    memcpy(p, colours, palette_bytes);
    const int16_t last = int16_at(colours + palette_bytes);
    for (int n = from; n <= to; ++n) table[n] = nullptr;
    // Files of versions 0 to 3 begin with image 1.
    read_records(in, version >= 4 ? 0 : 1, last, table, from, to);
}

} // namespace

int zfetchsprites(uint8_t *p, const char *filename, block **table, int from, int to) {
    if (!zlibopenfile(filename)) return -1;
    loader_input in;
    uint8_t start[2 + tag_length];
    if (in.read(start, sizeof start) && memcmp(start + 2, sprite_tag, tag_length) == 0) {
        read_sprite_body(in, uint16_at(start), p, table, first_index(from), as_int16(to));
    }
    fclose(zlibfile);
    return 0;
}

int zstoresprites(const uint8_t *p, const char *filename, block *const *table, int from, int to) {
    const int first = first_index(from), end = as_int16(to);
    FILE *file = fopen(filename, "wb");
    if (!file) return -1;
    write_int16(file, written_version);
    fwrite(sprite_tag, 1, tag_length, file);
    fwrite(p, 1, palette_bytes, file);
    int last = 0;
    for (int n = 0; n <= end; ++n) {
        if (table[n]) last = n;
    }
    write_int16(file, last);
    // Numbers below the range are stored as absent, whatever their entries hold.
    for (int n = 0; n < first; ++n) write_int16(file, 0);
    for (int n = first; n <= last; ++n) {
        // The default last of 0 may lie outside an empty range: that entry is not read.
        const block *b = n <= end ? table[n] : nullptr;
        write_int16(file, b ? 1 : 0);
        if (b) fwrite(b, 1, pixel_count(b) + 4, file);
    }
    fclose(file);
    return 0;
}

void zdiscardsprites(block **table, int from, int to) {
    for (int n = first_index(from); n <= as_int16(to); ++n) {
        free(table[n]);
        table[n] = nullptr;
    }
}
