// Checks shared by the picture-file tests: a block and palette that a toolkit reader gave,
// against the picture an independent decoder made of the same file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "machine.h"
#include "reference_decoder.h"

// The grey level that true-colour pictures become.
inline int grey_of(int red, int green, int blue) {
    return red * 30 / 100 + green * 59 / 100 + blue * 11 / 100;
}

// Compares pixel by pixel and colour by colour; stops at the first difference of each kind so
// that a failing picture reports one pixel, not thousands.
// With compare_palette false only the pixels are compared (1-bit pictures are always black and
// white, whatever their file's colours).
inline void expect_like_pillow(const block *b, const uint8_t *p, const reference::picture &expected,
                               bool compare_palette = true) {
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->width, expected.width);
    ASSERT_EQ(b->height, expected.height);
    const size_t pixels = size_t(b->width) * size_t(b->height);
    const uint8_t *ours = block_pixels(b);
    for (size_t i = 0; i < pixels; ++i) {
        int index = expected.values[i];
        if (expected.mode == "1") index /= 255;
        if (expected.mode == "RGB") {
            const uint8_t *rgb = &expected.values[3 * i];
            index = grey_of(rgb[0], rgb[1], rgb[2]);
        }
        if (ours[i] != index) {
            ADD_FAILURE() << "pixel (" << i % b->width << ", " << i / b->width << ") is "
                          << int(ours[i]) << ", the decoder gives " << index;
            break;
        }
    }
    // "P" carries the file's colours; "L" and "RGB" pictures show grey level i in entry i.
    const size_t entries = expected.mode == "P" ? expected.palette.size() / 3 : 256;
    for (size_t entry = 0; compare_palette && expected.mode != "1" && entry < entries; ++entry) {
        for (size_t c = 0; c < 3; ++c) {
            const int theirs = expected.mode == "P" ? expected.palette[3 * entry + c] : int(entry);
            if (p[3 * entry + c] != theirs >> 2) {
                ADD_FAILURE() << "palette entry " << entry << " component " << c << " is "
                              << int(p[3 * entry + c]) << ", the decoder gives " << (theirs >> 2);
                return;
            }
        }
    }
}

// A file our writer made, as the netpbm converter reads it: each pixel's colour is the palette
// entry of the block's pixel, multiplied by 4.
inline void expect_netpbm_reads(const std::string &converter, const std::string &path,
                                const block *b, const uint8_t *p) {
    const std::optional<reference::rgb_picture> decoded = reference::netpbm_decode(converter, path);
    ASSERT_TRUE(decoded) << converter << " refuses " << path;
    ASSERT_EQ(decoded->width, b->width);
    ASSERT_EQ(decoded->height, b->height);
    std::vector<uint8_t> expected;
    for (size_t i = 0; i < size_t(b->width) * size_t(b->height); ++i) {
        for (size_t c = 0; c < 3; ++c)
            expected.push_back(uint8_t(p[3 * block_pixels(b)[i] + c] << 2));
    }
    EXPECT_EQ(decoded->rgb, expected);
}

using picture_reader = block *(*)(const char *filename, uint8_t *p);
using picture_writer = int (*)(const char *filename, const block *b, const uint8_t *p);

// The public sample files of one format; the tests that read them skip where they are absent.
class sample_pictures : public testing::Test {
  protected:
    explicit sample_pictures(const std::string &format_name) : format(format_name) {}
    void SetUp() override {
        virtual_pc::use_virtual_clock();
        directory = reference::samples_directory(format);
        if (directory.empty()) {
            GTEST_SKIP() << "the sample files (../shared/samples/" << format << ") are absent";
        }
    }

    void expect_read_like_pillow(picture_reader read, const char *name,
                                 bool compare_palette = true) const {
        SCOPED_TRACE(name);
        const std::string path = directory + "/" + name;
        const std::optional<reference::picture> expected = reference::pillow_decode(path);
        ASSERT_TRUE(expected) << "Pillow refuses " << path;
        std::vector<uint8_t> p(768);
        const owned_block b(read(path.c_str(), p.data()));
        expect_like_pillow(b.get(), p.data(), *expected, compare_palette);
    }

    void expect_refused(picture_reader read, const char *name) const {
        std::vector<uint8_t> p(768);
        const owned_block b(read((directory + "/" + name).c_str(), p.data()));
        EXPECT_EQ(b, nullptr) << name;
    }

    // Every sample, whatever it holds, reads without a fault (the sanitizer build watches).
    void read_every_sample(picture_reader read) const {
        for (const auto &entry : std::filesystem::directory_iterator(directory)) {
            std::vector<uint8_t> p(768);
            const owned_block b(read(entry.path().c_str(), p.data()));
            if (b) {
                EXPECT_GE(b->width, 0) << entry.path();
            }
        }
    }

    std::string format;
    std::string directory;
};

// Writes the picture and has Pillow and the netpbm converter read it back.
inline void expect_written_reads_back(picture_writer write, const std::string &converter,
                                      const std::string &path, const block *b, const uint8_t *p) {
    ASSERT_EQ(write(path.c_str(), b, p), 0);
    const std::optional<reference::picture> decoded = reference::pillow_decode(path);
    ASSERT_TRUE(decoded) << "Pillow refuses " << path;
    expect_like_pillow(b, p, *decoded);
    expect_netpbm_reads(converter, path, b, p);
}

// Skips the test when Pillow cannot be run.
#define SKIP_WITHOUT_PILLOW()                                                                      \
    if (!reference::pillow_available()) GTEST_SKIP() << "Pillow (python3-pil) is not installed"
