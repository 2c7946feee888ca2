// Pak files (.pak): one block as its size and byte-oriented run-length records, row by row.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zbk.h"
#include "zinternal.h"

ZBK_MODULE(zpak);

namespace {

constexpr int longest_record = 255;
constexpr uint8_t end_of_image = 1;
// Positions behind a row compare as this value, which no pixel has, so that neither a run nor a
// literal group reaches past the row and any width can be written.
constexpr int behind_row = 256;

// Decodes the records into the block's pixels. False when the data ends before the end record
// or a record would fill more pixels than the block has.
bool decode_records(loader_input &in, uint8_t *pixels, size_t count) {
    size_t filled = 0;
    for (;;) {
        uint8_t record[2];
        if (!in.read(record, sizeof record)) return false;
        const size_t n = record[0], v = record[1];
        if (n != 0) {
            if (n > count - filled) return false;
            memset(pixels + filled, int(v), n);
            filled += n;
        } else if (v == end_of_image) {
            return true;
        } else if (v >= 2) {
            if (v > count - filled || !in.read(pixels + filled, v)) return false;
            filled += v;
        }
    }
}

block *read_pak(loader_input &in) {
    uint8_t size[4];
    if (!in.read(size, sizeof size)) return nullptr;
    const int16_t width = int16_at(size), height = int16_at(size + 2);
    if (width < 0 || height < 0) return nullptr; // no block has a negative size
    const size_t pixels = size_t(width) * size_t(height);
    // Zeroed, so that pixels the records never reach are 0.
    block *b = static_cast<block *>(calloc(pixels + 5, 1));
    if (!b) return nullptr;
    b->width = width;
    b->height = height;
    if (!decode_records(in, block_pixels(b), pixels)) {
        free(b);
        return nullptr;
    }
    return b;
}

int pixel_at(const uint8_t *row, int width, int i) {
    return i < width ? row[i] : behind_row;
}

// Equal pixels from i on, at most one record's worth.
int run_length(const uint8_t *row, int width, int i) {
    int count = 1;
    while (count < longest_record && i + 1 < width && row[i] == row[i + 1]) ++count, ++i;
    return count;
}

// Pixels from i on that begin no run: the group stops before a pixel that starts a run of two,
// so that pixel is left for a run record.
int literal_length(const uint8_t *row, int width, int i) {
    int count = 1;
    while (count < longest_record && i + 1 < width &&
           pixel_at(row, width, i) != pixel_at(row, width, i + 1) &&
           pixel_at(row, width, i + 1) != pixel_at(row, width, i + 2)) {
        ++count, ++i;
    }
    return count;
}

void write_record(FILE *file, int n, int v) {
    const uint8_t record[2] = {static_cast<uint8_t>(n), static_cast<uint8_t>(v)};
    fwrite(record, 1, sizeof record, file);
}

// One row as records that end at the row's last pixel; a lone pixel is a run of one.
void write_row(FILE *file, const uint8_t *row, int width) {
    for (int i = 0; i < width;) {
        const int run = run_length(row, width, i);
        if (run >= 2) {
            write_record(file, run, row[i]);
            i += run;
            continue;
        }
        const int group = literal_length(row, width, i);
        if (group == 1) {
            write_record(file, 1, row[i]);
        } else {
            write_record(file, 0, group);
            fwrite(row + i, 1, size_t(group), file);
        }
        i += group;
    }
}

} // namespace

block *zfetchpak(const char *filename) {
    if (!zlibopenfile(filename)) return nullptr;
    loader_input in;
    block *b = read_pak(in);
    fclose(zlibfile);
    return b;
}

int zstorepak(const char *filename, const block *b) {
    FILE *file = fopen(filename, "wb");
    if (!file) return 1;
    fwrite(b, 1, 4, file);
    const int width = std::max<int>(b->width, 0);
    for (int y = 0; y < b->height; ++y) write_row(file, block_pixels(b) + size_t(y) * width, width);
    write_record(file, 0, end_of_image);
    fclose(file);
    return 0;
}
