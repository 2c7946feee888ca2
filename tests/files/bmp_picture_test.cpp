/*
 * Builds small BMP files byte by byte, writes each to a scratch path, has zfetchbmp read it, and
 * compares the returned block and the 768-byte palette with values worked out by hand. Refused
 * files are one sound picture with a field changed or the end cut off, and must give null with a
 * known palette. zstorebmp is checked against an exact list of bytes, then by reading its file
 * back. The last tests run sample files and a larger written picture past Pillow and netpbm, and
 * are skipped in part where those are not installed.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "machine.h"
#include "reference_checks.h"

namespace {

using colours = std::array<uint8_t, 768>;

// The modulus keeps each level in the 6-bit range 0 to 63, so a level times four still fits a file
// byte and comes back unchanged when divided by four. Index 13 gives (65 + 4) % 64 = 5.
colours ramp_colours() {
    colours p{};
    for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t((i * 5 + i / 3) % 64);
    return p;
}

// Appends the low half first: 1094 goes in as the words 0x0446 and 0. A negative value keeps its
// two's complement bits, so -2 becomes 0xfffe and 0xffff.
file_bytes &dword(file_bytes &bytes, int64_t value) {
    return bytes.word(int(value & 0xffff)).word(int(value >> 16 & 0xffff));
}

// A BMP file: the 54 header bytes, a colour table of `entries` entries (entry i is blue i,
// green 2i, red 4i) and the rows as given, with the data offset right behind the table unless
// one is given.
file_bytes bmp_file(int width, int height, int depth, int entries, const std::vector<uint8_t> &rows,
                    int compression = 0, int64_t data_offset = -1) {
    // The order of these appends fixes the offsets that later tests patch: data offset at byte 10,
    // info header size at 14, width at 18, height at 22, depth at 28, compression at 30. The
    // sixteen zero bytes start at 38 and hold the colours-used field at 46.
    file_bytes f;
    f.text("BM");
    dword(f, 54 + 4 * entries + int64_t(rows.size())).word(0).word(0);
    dword(f, data_offset < 0 ? 54 + 4 * entries : data_offset);
    dword(f, 40);
    dword(f, width);
    dword(f, height).word(1).word(depth);
    dword(f, compression);
    dword(f, int64_t(rows.size()));
    f.append(std::vector<uint8_t>(16, 0));
    // From entry 64 on, red passes 255 and only its low byte is stored: entry 100 has blue 100,
    // green 200 and red 400 - 256 = 144.
    for (int i = 0; i < entries; ++i) f.raw({i, 2 * i, 4 * i, 0});
    return f.append(rows);
}

// Each call overwrites the same scratch file, so a test can read several pictures in turn. A null
// result is passed on in the owned_block, where the tests for refused files look for it.
owned_block read_bmp(const file_bytes &file, colours &p) {
    const std::string path = scratch_path("read.bmp");
    write_bytes(path, file.bytes);
    return owned_block(zfetchbmp(path.c_str(), p.data()));
}

// The expected block: width and height as words, then one byte per pixel with the top row first
// and no padding, whatever the depth of the file was.
std::vector<uint8_t> block_of(int width, int height, const std::vector<uint8_t> &pixels) {
    return file_bytes{}.word(width).word(height).append(pixels).bytes;
}

// The name becomes part of the test's name, so it must be unique in its list and hold only
// letters, digits and underscores.
struct reading_case {
    const char *name;
    file_bytes file;
    std::vector<uint8_t> block; // as block_bytes gives it
};

class bmp_reading : public testing::TestWithParam<reading_case> {};

// The block is compared whole, so a wrong width or height fails just as a wrong pixel does. The
// palette is left to the tests further down.
TEST_P(bmp_reading, converts_the_rows_bottom_up) {
    virtual_pc::use_virtual_clock();
    colours p{};
    const owned_block read = read_bmp(GetParam().file, p);
    EXPECT_EQ(block_bytes(read.get()), GetParam().block);
}

// Bits count from the top: 0xa5 gives 1 0 1 0 0 1 0 1. The 24-bit pixels are blue, red, green and
// white, in the file's blue-green-red byte order; white gives 254 because it is the sum 28 + 76 +
// 150 of the other three. In the offset case the table ends at 1078 and four filler bytes precede
// the pixels at 1082. A picture without pixels still gives a block with its size, not null.
INSTANTIATE_TEST_SUITE_P(
    , bmp_reading,
    testing::Values(
        // Three 8-bit pixels take a row of four bytes; the last file row is the top one.
        reading_case{"eight_bits_three_wide", bmp_file(3, 2, 8, 256, {1, 2, 3, 0, 4, 5, 6, 0}),
                     block_of(3, 2, {4, 5, 6, 1, 2, 3})},
        reading_case{"one_bit_leftmost_in_the_top_bit", bmp_file(10, 1, 1, 2, {0xa5, 0x80, 0, 0}),
                     block_of(10, 1, {1, 0, 1, 0, 0, 1, 0, 1, 1, 0})},
        // Five 4-bit pixels take a row of four bytes; the fifth is the high nibble of byte 2.
        reading_case{"four_bits_five_wide",
                     bmp_file(5, 2, 4, 16, {0x12, 0x34, 0x5f, 0xff, 0x67, 0x89, 0xaf, 0xff}),
                     block_of(5, 2, {6, 7, 8, 9, 10, 1, 2, 3, 4, 5})},
        reading_case{"twenty_four_bits_as_grey",
                     bmp_file(4, 1, 24, 0, {255, 0, 0, 0, 0, 255, 0, 255, 0, 255, 255, 255}),
                     block_of(4, 1, {28, 76, 150, 254})},
        reading_case{"rows_from_the_data_offset",
                     bmp_file(1, 1, 8, 256, {0xee, 0xee, 0xee, 0xee, 9, 0, 0, 0}, 0, 54 + 1024 + 4),
                     block_of(1, 1, {9})},
        reading_case{"empty_picture", bmp_file(0, 0, 8, 256, {}), block_of(0, 0, {})},
        reading_case{"rows_without_columns", bmp_file(0, 3, 4, 16, {}), block_of(0, 3, {})}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(bmp_picture, colour_table_divided_by_four_into_the_palette) {
    virtual_pc::use_virtual_clock();
    colours p{};
    ASSERT_NE(read_bmp(bmp_file(1, 1, 8, 256, {0, 0, 0, 0}), p), nullptr);
    for (int i = 0; i < 256; ++i) {
        // The file stores blue first, the palette red first. Entry 100 has the file bytes 100,
        // 200, 144 and must become red 36, green 50, blue 25.
        EXPECT_EQ(p[size_t(3 * i)], (4 * i % 256) >> 2) << "red of entry " << i;
        EXPECT_EQ(p[size_t(3 * i + 1)], (2 * i % 256) >> 2) << "green of entry " << i;
        ASSERT_EQ(p[size_t(3 * i + 2)], i >> 2) << "blue of entry " << i;
    }
}

// A table of only the colours the picture uses (the header's colours-used field), with the
// pixels right behind it: those entries are read, the rest of the palette stays as it was.
TEST(bmp_picture, colour_table_of_the_colours_used_only) {
    virtual_pc::use_virtual_clock();
    // `rows` is in file order, bottom row first and padded; `pixels` is what the block must hold,
    // top row first.
    struct short_table {
        int depth, used;
        std::vector<uint8_t> rows, pixels;
    };
    // In the 4-bit case the bytes 0x01 0x20 are the pixels 0 1 2 0 of the bottom row, so they come
    // last in the block; two zero bytes fill the row up to four.
    const short_table cases[] = {
        {8,
         16,
         {0, 1, 14, 15, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 2, 3},
         {12, 13, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 14, 15}},
        {4, 3, {0x01, 0x20, 0, 0, 0x21, 0x00, 0, 0}, {2, 1, 0, 0, 0, 1, 2, 0}},
    };
    for (const short_table &c : cases) {
        SCOPED_TRACE(c.depth);
        // Both pictures are four pixels wide, so 16 pixels make four rows and 8 make two.
        const int height = int(c.pixels.size()) / 4;
        file_bytes f = bmp_file(4, height, c.depth, c.used, c.rows);
        // This is the low byte of the colours-used field. Left at zero it would, by the format,
        // mean a full table of 256 or 16 entries, and the pixels would lie where table entries are
        // expected.
        f.bytes[46] = uint8_t(c.used);
        colours p;
        // A level of 20 marks palette bytes that the reader did not touch.
        p.fill(20);
        const owned_block read = read_bmp(f, p);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(block_bytes(read.get()), block_of(4, height, c.pixels));
        // Red is 4i in the file and comes back as i, which holds because these tables stay below
        // 64 entries.
        for (int i = 0; i < c.used; ++i)
            EXPECT_EQ(std::vector<uint8_t>(p.begin() + 3 * i, p.begin() + 3 * i + 3),
                      (std::vector<uint8_t>{uint8_t(i), uint8_t(2 * i >> 2), uint8_t(i >> 2)}))
                << "entry " << i;
        // The red level of the first entry behind the table, such as index 9 after three colours.
        EXPECT_EQ(p[size_t(3 * c.used)], 20) << "past the table";
    }
}

// The table puts white before black, the reverse of the palette expected, so a reader that used it
// would be noticed.
TEST(bmp_picture, one_bit_pictures_are_black_and_white_whatever_their_table_says) {
    virtual_pc::use_virtual_clock();
    colours p;
    p.fill(20);
    file_bytes white_black = bmp_file(8, 1, 1, 0, {0xf0, 0, 0, 0});
    // The picture was built without a table, so its two entries are inserted between the headers
    // and the pixels, and the data offset must then move from 54 to 62.
    white_black.bytes.insert(white_black.bytes.begin() + 54, {255, 255, 255, 0, 0, 0, 0, 0});
    white_black.bytes[10] = 62;
    ASSERT_NE(read_bmp(white_black, p), nullptr);
    // Entry 2 must still hold the 20s: only the first two entries are set.
    EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 9),
              (std::vector<uint8_t>{0, 0, 0, 63, 63, 63, 20, 20, 20}));
}

// A 24-bit picture has no colour table here, and its pixels become grey levels from 0 to 255. The
// palette must give each level its own grey in 6 bits: pixel 76 shows as 19, 19, 19.
TEST(bmp_picture, true_colour_pictures_get_a_grey_ramp) {
    virtual_pc::use_virtual_clock();
    colours p{};
    ASSERT_NE(read_bmp(bmp_file(1, 1, 24, 0, {1, 2, 3, 0}), p), nullptr);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(std::vector<uint8_t>(p.begin() + 3 * i, p.begin() + 3 * i + 3),
                  std::vector<uint8_t>(3, uint8_t(i / 4)))
            << "entry " << i;
    }
}

// `colours_read` tells which palette a failed read must leave: black and white if it failed before
// the file's colours were stored, the file's own colours if after.
struct refused_case {
    const char *name;
    file_bytes file;
    bool colours_read = false; // the failure comes after the file's colours were stored
};

class bmp_refused : public testing::TestWithParam<refused_case> {};

// The palette starts at 20 throughout, a level found in neither expected result, so a refusal that
// left it alone would fail too.
TEST_P(bmp_refused, gives_null_with_black_and_white_or_the_file_colours) {
    virtual_pc::use_virtual_clock();
    colours p;
    p.fill(20);
    EXPECT_EQ(read_bmp(GetParam().file, p), nullptr);
    const std::vector<uint8_t> first_two(p.begin(), p.begin() + 6);
    if (GetParam().colours_read) {
        // Entry 1 of the file is blue 1, green 2, red 4, which divided by four gives red 1, green
        // 0, blue 0. That tells it apart from the white of the other case.
        EXPECT_EQ(first_two, (std::vector<uint8_t>{0, 0, 0, 1, 0, 0}));
    } else {
        EXPECT_EQ(first_two, (std::vector<uint8_t>{0, 0, 0, 63, 63, 63}));
    }
}

// A sound file of 54 + 1024 + 8 = 1086 bytes, each row padded from two bytes to four. Every
// refused case starts from it, so what is changed is the reason for the refusal.
const file_bytes two_by_two = bmp_file(2, 2, 8, 256, {1, 2, 0, 0, 3, 4, 0, 0});

// Works on its own copy, so the shared picture stays as it is and calls can be nested to change
// two fields. The bytes from `at` on must already exist, since nothing is appended.
file_bytes changed(file_bytes f, size_t at, std::initializer_list<int> values) {
    for (int value : values) f.bytes[at++] = uint8_t(value);
    return f;
}

// Heights and widths of 0xfffffffe are -2. A width of 0x8000 is refused before the colours are
// stored, while 0x7fff by 0x7fff passes that limit and fails later, as its pixels, over a thousand
// million, are not in the file. The table cut at 1000 of its 1024 bytes must leave black and
// white, not a partly read palette. The offset 0x10000 lies far behind the 1086 bytes.
INSTANTIATE_TEST_SUITE_P(
    , bmp_refused,
    testing::Values(
        refused_case{"short_header", two_by_two.cut(53)},
        refused_case{"no_signature", changed(two_by_two, 0, {'B', 'A'})},
        refused_case{"run_length_coded", changed(two_by_two, 30, {1})},
        refused_case{"sixteen_bits", changed(two_by_two, 28, {16})},
        refused_case{"top_down", changed(two_by_two, 22, {0xfe, 0xff, 0xff, 0xff})},
        refused_case{"negative_width", changed(two_by_two, 18, {0xfe, 0xff, 0xff, 0xff})},
        refused_case{"wider_than_a_block", changed(two_by_two, 18, {0, 0x80, 0, 0})},
        refused_case{"short_info_header", changed(two_by_two, 14, {12})},
        refused_case{"pixel_data_one_byte_short", two_by_two.cut(two_by_two.bytes.size() - 1),
                     true},
        refused_case{"colour_table_past_the_end", two_by_two.cut(54 + 1000)},
        refused_case{"data_offset_past_the_end", changed(two_by_two, 10, {0, 0, 1, 0}), true},
        refused_case{"data_offset_negative", changed(two_by_two, 10, {0, 0, 0, 0x80}), true},
        refused_case{"absurd_size",
                     changed(changed(two_by_two, 18, {0xff, 0x7f, 0, 0}), 22, {0xff, 0x7f, 0, 0}),
                     true}),
    [](const auto &info) { return std::string(info.param.name); });

// Even with no file to read, the palette must be set: entry 0 is black and entry 1, from index 3,
// is white. Writing into a directory that does not exist must return 1, where success returns 0.
TEST(bmp_picture, missing_file_gives_null_and_black_and_white) {
    virtual_pc::use_virtual_clock();
    colours p;
    p.fill(20);
    EXPECT_EQ(zfetchbmp(scratch_path("absent.bmp").c_str(), p.data()), nullptr);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[3], 63);
    const owned_block picture = painted_block(1, 1, [](int, int) { return 0; });
    EXPECT_EQ(zstorebmp(scratch_path("no-directory/x.bmp").c_str(), picture.get(), p.data()), 1);
}

// Five pixels are padded to eight bytes a row, so the file has 54 + 1024 = 1078 bytes before the
// pixels and 1078 + 16 = 1094 in all.
TEST(bmp_picture, writes_an_eight_bit_file_with_padded_rows_bottom_up) {
    virtual_pc::use_virtual_clock();
    const owned_block picture = painted_block(5, 2, [](int x, int y) { return 10 * y + x; });
    const colours p = ramp_colours();
    const std::string path = scratch_path("written.bmp");
    ASSERT_EQ(zstorebmp(path.c_str(), picture.get(), p.data()), 0);
    file_bytes expected;
    expected.text("BM");
    dword(expected, 1094).word(0).word(0);
    dword(expected, 1078);
    dword(expected, 40);
    dword(expected, 5);
    dword(expected, 2).word(1).word(8);
    dword(expected, 0);
    dword(expected, 10);
    expected.append(std::vector<uint8_t>(16, 0));
    // Palette levels go out times four, blue first; the highest, 63, becomes 252.
    for (int i = 0; i < 256; ++i)
        expected.raw({p[3 * i + 2] * 4, p[3 * i + 1] * 4, p[3 * i] * 4, 0});
    // The lower row, painted as 10 to 14, comes first, and each row ends in three zero bytes.
    expected.raw({10, 11, 12, 13, 14, 0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0});
    EXPECT_EQ(read_bytes(path), expected.bytes);
    colours read{};
    // Reading the file back must restore both block and palette exactly, as multiplying a 6-bit
    // level by four and dividing it again loses nothing.
    const owned_block again(zfetchbmp(path.c_str(), read.data()));
    EXPECT_EQ(block_bytes(again.get()), block_bytes(picture.get()));
    EXPECT_EQ(read, p);
}

TEST(bmp_picture, copies_a_line_of_the_last_header_width) {
    virtual_pc::use_virtual_clock();
    colours p{};
    ASSERT_NE(read_bmp(bmp_file(3, 1, 8, 256, {1, 2, 3, 0}), p), nullptr);
    uint8_t pixels[9] = {};
    const uint8_t row[3] = {7, 8, 9};
    zcopybmpline(pixels, row, 2);
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 9),
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 7, 8, 9}));
}

// Uncompressed bottom-up pictures of 1, 4, 8 and 24 bits, which the format covers (headers of
// 40 bytes and longer, the colour table right behind them). 1-bit pictures keep black and
// white whatever their table says, so only their pixels are compared.
const char *const one_bit_samples[] = {"bmpsuite-b-badbitssize.bmp", "bmpsuite-b-baddens1.bmp",
                                       "bmpsuite-b-baddens2.bmp",    "bmpsuite-b-badfilesize.bmp",
                                       "bmpsuite-g-pal1.bmp",        "bmpsuite-g-pal1bg.bmp",
                                       "bmpsuite-g-pal1wb.bmp",      "bmpsuite-q-pal1p1.bmp"};
const char *const covered_samples[] = {
    "allegro5-fakeamp.bmp",    "allegro5-gradient1.bmp",       "bmpsuite-g-pal4.bmp",
    "bmpsuite-g-pal4gs.bmp",   "bmpsuite-g-pal8-0.bmp",        "bmpsuite-g-pal8.bmp",
    "bmpsuite-g-pal8gs.bmp",   "bmpsuite-g-pal8nonsquare.bmp", "bmpsuite-g-pal8v4.bmp",
    "bmpsuite-g-pal8v5.bmp",   "bmpsuite-g-pal8w124.bmp",      "bmpsuite-g-pal8w125.bmp",
    "bmpsuite-g-pal8w126.bmp", "bmpsuite-g-rgb24.bmp",         "bmpsuite-g-rgb24pal.bmp",
    "bmpsuite-q-pal8offs.bmp", "bmpsuite-q-rgb24largepal.bmp", "pil-hopper.bmp",
    "sdlimage-palette.bmp",    "sdlimage-sample.bmp"};
// Malformed files (truncated, absurd sizes, bad run-length data, impossible depths) and other
// kinds of BMP (compressed, top-down, 2, 16 and 32 bits, the short OS/2 headers).
const char *const refused_samples[] = {"allegro5-alexlogo.bmp",
                                       "bmpsuite-b-badbitcount.bmp",
                                       "bmpsuite-b-badrle.bmp",
                                       "bmpsuite-b-badrle4.bmp",
                                       "bmpsuite-b-badrle4bis.bmp",
                                       "bmpsuite-b-badrle4ter.bmp",
                                       "bmpsuite-b-badrlebis.bmp",
                                       "bmpsuite-b-badrleter.bmp",
                                       "bmpsuite-b-badwidth.bmp",
                                       "bmpsuite-b-reallybig.bmp",
                                       "bmpsuite-b-rgb16-880.bmp",
                                       "bmpsuite-b-rletopdown.bmp",
                                       "bmpsuite-b-shortfile.bmp",
                                       "bmpsuite-g-pal4rle.bmp",
                                       "bmpsuite-g-pal8os2.bmp",
                                       "bmpsuite-g-pal8rle.bmp",
                                       "bmpsuite-g-pal8topdown.bmp",
                                       "bmpsuite-g-rgb16.bmp",
                                       "bmpsuite-g-rgb32.bmp",
                                       "bmpsuite-q-pal1huffmsb.bmp",
                                       "bmpsuite-q-pal2.bmp",
                                       "bmpsuite-q-pal2color.bmp",
                                       "bmpsuite-q-pal4rlecut.bmp",
                                       "bmpsuite-q-pal4rletrns.bmp",
                                       "bmpsuite-q-pal8os2-hs.bmp",
                                       "bmpsuite-q-pal8os2-sz.bmp",
                                       "bmpsuite-q-pal8os2sp.bmp",
                                       "bmpsuite-q-pal8os2v2-16.bmp",
                                       "bmpsuite-q-pal8rlecut.bmp",
                                       "bmpsuite-q-pal8rletrns.bmp",
                                       "bmpsuite-q-rgb24jpeg.bmp",
                                       "bmpsuite-q-rgb24png.bmp",
                                       "bmpsuite-q-rgb24rle24.bmp",
                                       "pil-hopper_rle8.bmp",
                                       "pil-hopper_rle8_grayscale.bmp",
                                       "pil-hopper_rle8_row_overflow.bmp",
                                       "pil-l2rgb_read.bmp"};

class bmp_samples : public sample_pictures {
  protected:
    bmp_samples() : sample_pictures("bmp") {}
};

// Pillow's reading is the reference here, so without it there is nothing to compare. The `false`
// for the 1-bit samples leaves their palettes out of the comparison.
TEST_F(bmp_samples, covered_pictures_read_as_pillow_reads_them) {
    SKIP_WITHOUT_PILLOW();
    for (const char *name : one_bit_samples) expect_read_like_pillow(zfetchbmp, name, false);
    for (const char *name : covered_samples) expect_read_like_pillow(zfetchbmp, name);
}

// Needs no reference reader, so it runs where Pillow is absent.
TEST_F(bmp_samples, malformed_and_other_kinds_are_refused) {
    for (const char *name : refused_samples) expect_refused(zfetchbmp, name);
}

TEST_F(bmp_samples, every_sample_reads_without_a_fault) {
    read_every_sample(zfetchbmp);
}

// Two independent readers must agree on the written file, and the test is skipped unless both are
// there.
TEST(bmp_written, reads_back_the_same_in_pillow_and_bmptopnm) {
    virtual_pc::use_virtual_clock();
    SKIP_WITHOUT_PILLOW();
    if (!reference::netpbm_available("bmptopnm")) GTEST_SKIP() << "netpbm is not installed";
    // A width of 203 needs one byte of padding a row, and the pattern takes in all 256 pixel
    // values, so every palette entry is used by some pixel.
    const owned_block picture =
        painted_block(203, 37, [](int x, int y) { return (x * 7 + y * 13) % 256; });
    const colours p = ramp_colours();
    expect_written_reads_back(zstorebmp, "bmptopnm", scratch_path("written.bmp"), picture.get(),
                              p.data());
}

} // namespace
