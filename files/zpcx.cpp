// PCX pictures (.pcx): 256-colour pictures of one 8-bit plane, run-length coded row by row,
// with a 256-colour palette behind the last row.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zbk.h"
#include "zinternal.h"

ZBK_MODULE(zpcx);

namespace {

constexpr size_t header_size = 128;
constexpr size_t palette_size = 768;
constexpr uint8_t manufacturer = 0x0a;
constexpr uint8_t palette_mark = 0x0c;
constexpr uint8_t run_flags = 0xc0;
constexpr int longest_run = 63;

// The header every file is written with: version 5, run-length coding, 8 bits per pixel, 75 by
// 75, reserved byte 13h, one plane; xmax, ymax and bytes per line are filled in per file.
constexpr std::array<uint8_t, header_size> header_template = [] {
    std::array<uint8_t, header_size> header{};
    header[0] = manufacturer, header[1] = 5, header[2] = 1, header[3] = 8;
    header[12] = 75, header[14] = 75;
    header[64] = 0x13, header[65] = 1;
    return header;
}();

// Decodes one row of `length` pixels from next(), which gives the next coded byte or -1 at the
// end of the data. A run that goes past the row's end is cut there. False when the data ends
// before the row is complete.
template <typename NextByte> bool unpack_row(uint8_t *destination, int length, NextByte &&next) {
    for (int filled = 0; filled < length;) {
        const int code = next();
        if (code < 0) return false;
        if ((code & run_flags) != run_flags) {
            destination[filled++] = static_cast<uint8_t>(code);
            continue;
        }
        const int value = next();
        if (value < 0) return false;
        const int count = std::min(code & longest_run, length - filled);
        memset(destination + filled, value, size_t(count));
        filled += count;
    }
    return true;
}

// The coded data of a file read whole, taken byte by byte.
struct coded_bytes {
    const uint8_t *at;
    const uint8_t *end;
    int operator()() { return at < end ? *at++ : -1; }
};

// The fewest coded bytes a row of `width` pixels can take: two for each 63 pixels, and one or
// two for the rest. A header whose picture could not fit in the data is refused before anything
// is allocated.
bool fits_in(size_t data_size, int width, int height) {
    const size_t smallest_row =
        2 * size_t(width / longest_run) + size_t(std::min(width % longest_run, 2));
    return smallest_row * size_t(height) + 1 + palette_size <= data_size;
}

block *read_pcx(loader_input &in, uint8_t *p) {
    uint8_t header[header_size];
    if (!in.read(header, sizeof header) || header[0] != manufacturer || header[3] != 8) {
        return nullptr;
    }
    const int xmin = uint16_at(header + 4), ymin = uint16_at(header + 6);
    const int xmax = uint16_at(header + 8), ymax = uint16_at(header + 10);
    const int width = xmax - xmin + 1, height = ymax - ymin + 1;
    // A block's sizes are int16.
    if (width < 1 || height < 1 || width > INT16_MAX || height > INT16_MAX) return nullptr;
    if (!in.holds(0)) return nullptr;
    std::vector<uint8_t> data(size_t(in.left));
    if (!in.read(data.data(), data.size()) || !fits_in(data.size(), width, height)) {
        return nullptr;
    }
    block *b = static_cast<block *>(malloc(size_t(width) * size_t(height) + 5));
    if (!b) return nullptr;
    b->width = static_cast<int16_t>(width);
    b->height = static_cast<int16_t>(height);
    coded_bytes coded{data.data(), data.data() + data.size()};
    uint8_t *row = block_pixels(b);
    for (int y = 0; y < height; ++y, row += width) {
        if (!unpack_row(row, width, coded)) {
            free(b);
            return nullptr;
        }
    }
    // The mark, whatever its value, then the palette; a file that ends before them is refused.
    if (size_t(coded.end - coded.at) < 1 + palette_size) {
        free(b);
        return nullptr;
    }
    row[0] = 0; // the spare byte
    for (size_t i = 0; i < palette_size; ++i) p[i] = static_cast<uint8_t>(coded.at[1 + i] >> 2);
    return b;
}

// Bytes that continue the run of row[p], at most one run code's worth. The test stops at the
// row's end, so a row is coded without looking at whatever lies behind it.
int run_after(const uint8_t *row, int p, int length) {
    int r = 0;
    while (r < longest_run && p + r + 1 < length && row[p + r] == row[p + r + 1]) ++r;
    return r;
}

} // namespace

bool zunpackpcxline(uint8_t *destination, FILE *stream, int length) {
    return unpack_row(destination, length, [stream] { return getc(stream); });
}

void zpackpcxline(const uint8_t *row, FILE *stream, int length) {
    std::vector<uint8_t> coded;
    coded.reserve(2 * size_t(std::max(length, 0)));
    for (int p = 0; p < length;) {
        const int r = run_after(row, p, length);
        if (r > 0) {
            coded.push_back(static_cast<uint8_t>(run_flags | r));
            coded.push_back(row[p]);
            p += r;
            continue;
        }
        // A literal of C0h or more would read as a run code.
        if (row[p] >= run_flags) coded.push_back(run_flags | 1);
        coded.push_back(row[p]);
        ++p;
    }
    fwrite(coded.data(), 1, coded.size(), stream);
}

block *zfetchpcx(const char *filename, uint8_t *p) {
    if (!zlibopenfile(filename)) return nullptr;
    loader_input in;
    block *b = read_pcx(in, p);
    fclose(zlibfile);
    return b;
}

int zstorepcx(const char *filename, const block *b, const uint8_t *p) {
    FILE *file = fopen(filename, "wb");
    if (!file) return 1;
    std::array<uint8_t, header_size> header = header_template;
    put_uint16(&header[8], b->width - 1);
    put_uint16(&header[10], b->height - 1);
    put_uint16(&header[66], b->width);
    fwrite(header.data(), 1, header.size(), file);
    const int width = std::max<int>(b->width, 0);
    for (int y = 0; y < b->height; ++y) {
        zpackpcxline(block_pixels(b) + size_t(y) * width, file, width);
    }
    uint8_t colours[1 + palette_size];
    colours[0] = palette_mark;
    for (size_t i = 0; i < palette_size; ++i) colours[1 + i] = static_cast<uint8_t>(p[i] << 2);
    fwrite(colours, 1, sizeof colours, file);
    fclose(file);
    return 0;
}
