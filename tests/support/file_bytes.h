// Helpers of the image-file tests: files built byte by byte as the formats lay them out, scratch
// paths, and blocks owned by the test.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "scratch_files.h"
#include "zbk.h"

// Little-endian bytes appended field by field.
struct file_bytes {
    std::vector<uint8_t> bytes;

    file_bytes &byte(int value) {
        bytes.push_back(static_cast<uint8_t>(value));
        return *this;
    }
    file_bytes &word(int value) { return byte(value).byte(value >> 8); }
    file_bytes &raw(std::initializer_list<int> values) {
        for (int value : values) byte(value);
        return *this;
    }
    file_bytes &text(const std::string &characters) {
        bytes.insert(bytes.end(), characters.begin(), characters.end());
        return *this;
    }
    file_bytes &append(const std::vector<uint8_t> &more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    // The first `count` bytes only, as in a file that was cut off.
    file_bytes cut(size_t count) const {
        return {std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(count))};
    }
};

// A path in a directory of this test process's own, removed when the process ends.
inline std::string scratch_path(const std::string &name) {
    static const scratch_directory directory;
    return directory.path(name);
}

inline void write_bytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> read_bytes(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct free_block {
    void operator()(block *b) const { free(b); }
};
using owned_block = std::unique_ptr<block, free_block>;

// A block whose pixel (x, y) is colour(x, y).
template <typename Colour> owned_block painted_block(int width, int height, Colour colour) {
    owned_block b(zcreateblock(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) block_pixels(b.get())[y * width + x] = colour(x, y);
    return b;
}

// A block as its file bytes: width, height and pixels.
inline std::vector<uint8_t> block_bytes(const block *b) {
    if (!b) return {};
    const uint8_t *start = reinterpret_cast<const uint8_t *>(b);
    const size_t pixels = size_t(static_cast<uint16_t>(b->width)) * uint16_t(b->height);
    return {start, start + 4 + pixels};
}

namespace {

// Table cases print as their names when a test fails.
template <typename Case>
requires requires(const Case &c) {
    c.name;
}
void PrintTo(const Case &c, std::ostream *os) {
    *os << c.name;
}

} // namespace
