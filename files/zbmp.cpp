// BMP pictures (.bmp): uncompressed 1-, 4-, 8- and 24-bit pictures read into 256-colour blocks,
// and blocks written as uncompressed 8-bit pictures.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zbk.h"
#include "zinternal.h"

ZBK_MODULE(zbmp);

namespace {

constexpr size_t file_header_size = 14;
constexpr size_t header_size = 54;
constexpr int32_t info_header_size = 40;
constexpr int colour_table_entries = 256;
constexpr int32_t written_data_offset = int32_t(header_size) + 4 * colour_table_entries;

// The fields of the last header read that the reader and zcopybmpline use.
struct bmp_header {
    int32_t data_offset;
    int32_t info_size;
    int32_t width;
    int32_t height;
    int depth;
    uint32_t compression;
    uint32_t colours_used; // 0: the table holds 2 to the power of the depth entries
};
bmp_header last_header;

bmp_header header_of(const uint8_t *bytes) {
    return {int32_at(bytes + 10),          int32_at(bytes + 14),  int32_at(bytes + 18),
            int32_at(bytes + 22),          uint16_at(bytes + 28), uint32_t(int32_at(bytes + 30)),
            uint32_t(int32_at(bytes + 46))};
}

// The bytes one row of pixels takes in the file, rounded up to a multiple of 4.
size_t row_size(int width, int depth) {
    return (size_t(width) * size_t(depth) + 31) / 32 * 4;
}

// Pictures the reader handles: uncompressed, 1, 4, 8 or 24 bits, stored bottom-up, with an info
// header of at least 40 bytes, and a size that fits a block.
bool readable(const bmp_header &h) {
    const bool depth = h.depth == 1 || h.depth == 4 || h.depth == 8 || h.depth == 24;
    return depth && h.compression == 0 && h.info_size >= info_header_size && h.width >= 0 &&
           h.height >= 0 && h.width <= INT16_MAX && h.height <= INT16_MAX;
}

// Colours from the file's table for depths 4 and 8, a grey ramp for 24 bits; 1-bit pictures
// keep black and white. The table lies right behind the info header and holds the colours the
// header says it uses (a small picture often stores only those), or 2 to the power of the
// depth; palette entries past it stay as they were. False when the file does not hold it.
bool read_colours(const std::vector<uint8_t> &data, const bmp_header &h, uint8_t *p) {
    if (h.depth == 24) {
        for (int i = 0; i < 256; ++i)
            zstorergb(uint8_t(i), uint8_t(i / 4), uint8_t(i / 4), uint8_t(i / 4), p);
        return true;
    }
    if (h.depth == 1) return true;
    const size_t all = size_t(1) << h.depth;
    const size_t entries = h.colours_used > 0 && h.colours_used < all ? h.colours_used : all;
    const size_t start = file_header_size + size_t(h.info_size);
    if (start > data.size() || 4 * entries > data.size() - start) return false;
    for (size_t i = 0; i < entries; ++i) {
        const uint8_t *entry = &data[start + 4 * i];
        zstorergb(uint8_t(i), entry[2] >> 2, entry[1] >> 2, entry[0] >> 2, p);
    }
    return true;
}

block *read_bmp(loader_input &in, uint8_t *p) {
    if (!in.holds(0)) return nullptr;
    std::vector<uint8_t> data(size_t(in.left));
    if (!in.read(data.data(), data.size()) || data.size() < header_size) return nullptr;
    if (data[0] != 'B' || data[1] != 'M') return nullptr;
    const bmp_header h = header_of(data.data());
    last_header = h;
    if (!readable(h) || !read_colours(data, h, p)) return nullptr;
    const size_t stride = row_size(h.width, h.depth);
    // Every row must lie in the file; a picture that does not fit is refused unallocated.
    if (h.data_offset < 0 || size_t(h.data_offset) > data.size() ||
        (h.height > 0 && stride > (data.size() - size_t(h.data_offset)) / size_t(h.height))) {
        return nullptr;
    }
    block *b = static_cast<block *>(malloc(size_t(h.width) * size_t(h.height) + 5));
    if (!b) return nullptr;
    b->width = static_cast<int16_t>(h.width);
    b->height = static_cast<int16_t>(h.height);
    uint8_t *pixels = block_pixels(b);
    pixels[size_t(h.width) * size_t(h.height)] = 0; // the spare byte
    std::vector<uint8_t> line(size_t(h.width));
    for (int y = 0; y < h.height; ++y) {
        const uint8_t *row = data.data() + size_t(h.data_offset) + size_t(y) * stride;
        if (h.depth == 1) zexpandbmp1(line.data(), row, h.width);
        if (h.depth == 4) zexpandbmp4(line.data(), row, h.width);
        if (h.depth == 24) zgreybmp24(line.data(), row, h.width);
        zcopybmpline(pixels, h.depth == 8 ? row : line.data(), h.height - 1 - y);
    }
    return b;
}

} // namespace

void zexpandbmp1(uint8_t *destination, const uint8_t *row, int width) {
    for (int i = 0; i < width; ++i) destination[i] = (row[i / 8] >> (7 - i % 8)) & 1;
}

void zexpandbmp4(uint8_t *destination, const uint8_t *row, int width) {
    for (int i = 0; i < width; ++i) destination[i] = i % 2 ? row[i / 2] & 0x0f : row[i / 2] >> 4;
}

void zgreybmp24(uint8_t *destination, const uint8_t *row, int width) {
    for (int i = 0; i < width; ++i, row += 3) {
        destination[i] =
            static_cast<uint8_t>(row[2] * 30 / 100 + row[1] * 59 / 100 + row[0] * 11 / 100);
    }
}

void zcopybmpline(uint8_t *pixels, const uint8_t *row, int y) {
    const size_t width = size_t(std::max(last_header.width, 0));
    if (width == 0) return; // a picture 0 pixels wide may have no line buffer at all
    memcpy(pixels + size_t(y) * width, row, width);
}

block *zfetchbmp(const char *filename, uint8_t *p) {
    zstorergb(0, 0, 0, 0, p);
    zstorergb(1, 0xff, 0xff, 0xff, p);
    if (!zlibopenfile(filename)) return nullptr;
    loader_input in;
    block *b = read_bmp(in, p);
    fclose(zlibfile);
    return b;
}

int zstorebmp(const char *filename, const block *b, const uint8_t *p) {
    FILE *file = fopen(filename, "wb");
    if (!file) return 1;
    const int width = std::max<int>(b->width, 0), height = std::max<int>(b->height, 0);
    const size_t stride = row_size(width, 8);
    std::array<uint8_t, header_size> header{};
    header[0] = 'B', header[1] = 'M';
    put_uint32(&header[2], uint32_t(written_data_offset + stride * size_t(height)));
    put_uint32(&header[10], uint32_t(written_data_offset));
    put_uint32(&header[14], uint32_t(info_header_size));
    put_uint32(&header[18], uint32_t(int32_t(b->width)));
    put_uint32(&header[22], uint32_t(int32_t(b->height)));
    put_uint16(&header[26], 1);
    put_uint16(&header[28], 8);
    put_uint32(&header[34], uint32_t(width * height));
    fwrite(header.data(), 1, header.size(), file);
    std::array<uint8_t, 4 * colour_table_entries> table{};
    for (int i = 0; i < colour_table_entries; ++i) {
        for (int c = 0; c < 3; ++c)
            table[size_t(4 * i + c)] = static_cast<uint8_t>(p[3 * i + 2 - c] << 2);
    }
    fwrite(table.data(), 1, table.size(), file);
    std::vector<uint8_t> row(stride, 0);
    for (int y = height - 1; y >= 0; --y) {
        std::copy_n(block_pixels(b) + size_t(y) * size_t(width), width, row.begin());
        fwrite(row.data(), 1, row.size(), file);
    }
    fclose(file);
    return 0;
}
