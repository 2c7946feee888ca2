/*
 * Tests the PCX reader and writer, first on bytes built by hand and then against sample pictures
 * and other programs. A test file is put together from pcx_header, the coded rows and
 * with_palette, which adds a mark byte and 768 palette bytes. Palettes in memory hold components
 * from 0 to 63, and the file holds them times four. A file that cannot be read whole gives null
 * and leaves the caller's palette alone. The comparisons with Pillow and netpbm are skipped where
 * those are not installed.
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

colours ramp_colours() {
    colours p{};
    // Each component is below 64, so times four it still fits a byte (63 gives 252) and comes back
    // exactly.
    for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t((i * 5 + i / 3) % 64);
    return p;
}

// The 128-byte header of a picture from (xmin, ymin) to (xmax, ymax), as the writer lays it out.
file_bytes pcx_header(int xmin, int ymin, int xmax, int ymax, int depth = 8, int planes = 1,
                      int bytes_per_line = -1) {
    file_bytes header;
    // Four bytes and six words make 16 bytes, the 48 zeros bring that to 64, the next two bytes
    // and two words to 70, and the last 58 zeros to 128.
    header.raw({0x0a, 5, 1, depth}).word(xmin).word(ymin).word(xmax).word(ymax).word(75).word(75);
    header.append(std::vector<uint8_t>(48, 0)).raw({0x13, planes});
    // A negative bytes_per_line stands for the width, with both corners counted: 0 to 2 gives 3.
    header.word(bytes_per_line < 0 ? xmax - xmin + 1 : bytes_per_line).word(0);
    return header.append(std::vector<uint8_t>(58, 0));
}

// The mark and 768 palette bytes in which component i is i mod 256.
file_bytes with_palette(file_bytes bytes) {
    bytes.byte(0x0c);
    for (int i = 0; i < 768; ++i) bytes.byte(i);
    return bytes;
}

struct coding_case {
    const char *name;
    std::vector<uint8_t> row;
    // The coded row alone, without the header before it or the mark and palette behind it.
    std::vector<uint8_t> coded;
};

class pcx_row_coding : public testing::TestWithParam<coding_case> {};

TEST_P(pcx_row_coding, writes_the_codes_and_reads_the_row_back) {
    virtual_pc::use_virtual_clock();
    const coding_case &c = GetParam();
    const int width = int(c.row.size());
    const owned_block picture =
        painted_block(width, 1, [&](int x, int) { return c.row[size_t(x)]; });
    const colours p = ramp_colours();
    const std::string path = scratch_path("row.pcx");
    ASSERT_EQ(zstorepcx(path.c_str(), picture.get(), p.data()), 0);
    const std::vector<uint8_t> file = read_bytes(path);
    // Checked before the slice below, which needs at least 128 header bytes and the 769 bytes of
    // mark and palette.
    ASSERT_EQ(file.size(), 128 + c.coded.size() + 769);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 128, file.end() - 769), c.coded);
    colours read{};
    const owned_block again(zfetchpcx(path.c_str(), read.data()));
    EXPECT_EQ(block_bytes(again.get()), block_bytes(picture.get()));
    EXPECT_EQ(read, p);
}

std::vector<uint8_t> repeated(int count, int value) {
    return std::vector<uint8_t>(size_t(count), uint8_t(value));
}

// A byte from C0h up is a code whose low six bits count the repeats of the next byte, and a
// smaller byte is one pixel. A lone C8h therefore needs C1h in front, or it would be read as a
// count. The writer puts the last pixel of a run on its own: three 5s become C2h, 5 and then 5.
// One code counts 63 at most, so a hundred 7s are 63 (FFh), 36 (E4h) and a single 7.
INSTANTIATE_TEST_SUITE_P(
    , pcx_row_coding,
    testing::Values(
        coding_case{"run_then_value_of_c0h_or_more", {5, 5, 5, 0xc8}, {0xc2, 5, 5, 0xc1, 0xc8}},
        coding_case{"two_values_of_c0h_or_more", {0xc8, 0xd0}, {0xc1, 0xc8, 0xc1, 0xd0}},
        coding_case{"a_hundred_equal_pixels", repeated(100, 7), {0xff, 7, 0xe4, 7, 7}},
        coding_case{"sixty_four_equal_pixels", repeated(64, 0xc0), {0xff, 0xc0, 0xc1, 0xc0}},
        coding_case{"single_pixel", {0x3f}, {0x3f}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(pcx_picture, writes_the_same_header_whatever_was_read_before) {
    virtual_pc::use_virtual_clock();
    const std::string odd = scratch_path("odd.pcx");
    // Corners away from the origin, three planes and 9 bytes per line: none of these may turn up
    // in the header written afterwards.
    write_bytes(odd, with_palette(pcx_header(3, 4, 5, 4, 8, 3, 9).raw({1, 2, 3})).bytes);
    colours p{};
    const owned_block read(zfetchpcx(odd.c_str(), p.data()));
    // Without a successful read first, the comparison below would prove nothing.
    ASSERT_NE(read, nullptr);
    const owned_block picture = painted_block(3, 2, [](int x, int y) { return x + y; });
    const std::string path = scratch_path("header.pcx");
    ASSERT_EQ(zstorepcx(path.c_str(), picture.get(), p.data()), 0);
    const std::vector<uint8_t> file = read_bytes(path);
    // A 3 by 2 picture has corners (0, 0) and (2, 1), one plane and 3 bytes per line.
    const file_bytes expected = pcx_header(0, 0, 2, 1);
    for (size_t i = 0; i < 128; ++i) EXPECT_EQ(file[i], expected.bytes[i]) << "header byte " << i;
}

TEST(pcx_picture, palette_is_written_times_four_behind_its_mark) {
    virtual_pc::use_virtual_clock();
    const colours p = ramp_colours();
    const owned_block picture = painted_block(2, 2, [](int x, int y) { return x * 2 + y; });
    const std::string path = scratch_path("colours.pcx");
    ASSERT_EQ(zstorepcx(path.c_str(), picture.get(), p.data()), 0);
    const std::vector<uint8_t> file = read_bytes(path);
    std::vector<uint8_t> expected = {0x0c};
    for (uint8_t component : p) expected.push_back(uint8_t(component * 4));
    // The mark and the palette are the last 769 bytes, so they are found from the end, whatever
    // length the coded rows have.
    EXPECT_EQ(std::vector<uint8_t>(file.end() - 769, file.end()), expected);
}

struct reading_case {
    const char *name;
    file_bytes file;
    int width, height;
    std::vector<uint8_t> pixels;
};

class pcx_reading : public testing::TestWithParam<reading_case> {};

TEST_P(pcx_reading, decodes_rows_of_the_header_width_and_the_palette_behind_them) {
    virtual_pc::use_virtual_clock();
    const reading_case &c = GetParam();
    const std::string path = scratch_path("read.pcx");
    write_bytes(path, c.file.bytes);
    colours p{};
    const owned_block read(zfetchpcx(path.c_str(), p.data()));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(block_bytes(read.get()),
              file_bytes{}.word(c.width).word(c.height).append(c.pixels).bytes);
    // The file's component i is i mod 256, and reading divides it by four: 255 gives 63, and
    // component 257, stored as 1, gives 0.
    for (size_t i = 0; i < p.size(); ++i) ASSERT_EQ(p[i], (i % 256) >> 2) << "component " << i;
}

// In the first case C5h, 9 asks for five 9s, but the row is 3 wide, so two are dropped and the
// next row starts at the 1. C0h, 5 is a run of no pixels, yet its value byte is still consumed.
// Corners 10 to 12 and 20 to 21 give 3 by 2, although the header claims three planes and 8 bytes
// per line.
INSTANTIATE_TEST_SUITE_P(
    , pcx_reading,
    testing::Values(
        // A run that passes the row's end is cut there; the next row starts with the next code.
        reading_case{"run_cut_at_the_row_end",
                     with_palette(pcx_header(0, 0, 2, 1).raw({0xc5, 9, 1, 0xc2, 2})),
                     3,
                     2,
                     {9, 9, 9, 1, 2, 2}},
        reading_case{"empty_run_gives_nothing",
                     with_palette(pcx_header(0, 0, 1, 0).raw({0xc0, 5, 4, 6})),
                     2,
                     1,
                     {4, 6}},
        // The size comes from the corners; planes and bytes per line are not looked at.
        reading_case{"size_from_the_corners_whatever_the_line_length",
                     with_palette(pcx_header(10, 20, 12, 21, 8, 3, 8).raw({1, 2, 3, 4, 5, 6})),
                     3,
                     2,
                     {1, 2, 3, 4, 5, 6}},
        reading_case{"any_mark_before_the_palette",
                     [] {
                         file_bytes f = with_palette(pcx_header(0, 0, 0, 0).raw({7}));
                         // The single pixel is at index 128, right behind the header, so the mark
                         // is at 129.
                         f.bytes[129] = 0x55;
                         return f;
                     }(),
                     1,
                     1,
                     {7}}),
    [](const auto &info) { return std::string(info.param.name); });

struct refused_case {
    const char *name;
    file_bytes file;
};

class pcx_refused : public testing::TestWithParam<refused_case> {};

TEST_P(pcx_refused, gives_null_and_leaves_the_palette) {
    virtual_pc::use_virtual_clock();
    const std::string path = scratch_path("refused.pcx");
    write_bytes(path, GetParam().file.bytes);
    colours p;
    // Filled with one known value, so that even a partly stored palette would show after a
    // refusal. The reader must not touch it until the whole file has proved readable.
    p.fill(33);
    EXPECT_EQ(zfetchpcx(path.c_str(), p.data()), nullptr);
    EXPECT_EQ(p, [] {
        colours same;
        same.fill(33);
        return same;
    }());
}

// Rows 1, 2 and 3, 3 in four coded bytes: 128 + 4 + 769 = 901 bytes. Cases below cut it short or
// change a copy, so that one thing at a time is wrong.
const file_bytes two_by_two = with_palette(pcx_header(0, 0, 1, 1).raw({1, 2, 0xc2, 3}));

// Corners 5 to 4 give a width of 0, and 0 to 40000 a width of 40001. Corners of 32766 ask for
// 32767 by 32767 pixels, over a thousand million, while the two row bytes can give 63. The palette
// is required too: a file with complete rows is refused when the palette is absent or one byte
// short.
INSTANTIATE_TEST_SUITE_P(
    , pcx_refused,
    testing::Values(
        refused_case{"short_header", pcx_header(0, 0, 1, 1).cut(127)},
        refused_case{"wrong_manufacturer",
                     [] {
                         file_bytes f = two_by_two;
                         f.bytes[0] = 0x0b;
                         return f;
                     }()},
        refused_case{"one_bit_pixels", with_palette(pcx_header(0, 0, 7, 0, 1).raw({0xff}))},
        refused_case{"corners_reversed", with_palette(pcx_header(5, 0, 4, 0).raw({1}))},
        refused_case{"wider_than_a_block", with_palette(pcx_header(0, 0, 40000, 0).raw({1}))},
        refused_case{"larger_than_the_data_could_hold",
                     with_palette(pcx_header(0, 0, 32766, 32766).raw({0xff, 1}))},
        refused_case{"ends_inside_the_rows", two_by_two.cut(128 + 3)},
        refused_case{"ends_between_run_code_and_value", pcx_header(0, 0, 1, 1).raw({1, 2, 0xc2})},
        refused_case{"ends_inside_the_palette", two_by_two.cut(two_by_two.bytes.size() - 1)},
        refused_case{"no_palette", pcx_header(0, 0, 1, 1).raw({1, 2, 0xc2, 3})}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(pcx_picture, missing_file_gives_null) {
    virtual_pc::use_virtual_clock();
    colours p{};
    EXPECT_EQ(zfetchpcx(scratch_path("absent.pcx").c_str(), p.data()), nullptr);
    const owned_block picture = painted_block(1, 1, [](int, int) { return 0; });
    // Reading reports a failure with null, writing with 1.
    EXPECT_EQ(zstorepcx(scratch_path("no-directory/x.pcx").c_str(), picture.get(), p.data()), 1);
}

TEST(pcx_picture, unpacks_rows_from_a_stream_until_it_ends) {
    virtual_pc::use_virtual_clock();
    const std::string path = scratch_path("rows.bin");
    write_bytes(path, {0xc3, 4, 0xc1, 0xc9, 8});
    FILE *stream = fopen(path.c_str(), "rb");
    uint8_t row[5] = {};
    // C3h, 4 gives three pixels and C1h, C9h the fourth. The call has to stop there, so that the 8
    // is left in the stream for the next one.
    EXPECT_TRUE(zunpackpcxline(row, stream, 4));
    EXPECT_EQ(std::vector<uint8_t>(row, row + 4), (std::vector<uint8_t>{4, 4, 4, 0xc9}));
    // One byte is left for a row of two pixels, so the stream ends first and the result is false.
    EXPECT_FALSE(zunpackpcxline(row, stream, 2));
    fclose(stream);
}

// The 8-bit one-plane samples, which the format covers; the others are other kinds of PCX.
// (allegro5-planet.pcx pads its odd-width rows to an even line length, which the reader, taking
// its line length from the width, does not skip.)
const char *const covered_samples[] = {"allegro5-allegro.pcx", "allegro5-mysha.pcx",
                                       "pil-odd_stride.pcx"};
const char *const refused_samples[] = {"pil-01r_00.pcx",       "pil-ossfuzz-4836216264589312.pcx",
                                       "pil-p_4_planes.pcx",   "pil-pcx_overrun.bin",
                                       "pil-pcx_overrun2.bin", "pil-pil184.pcx"};

class pcx_samples : public sample_pictures {
  protected:
    pcx_samples() : sample_pictures("pcx") {}
};

TEST_F(pcx_samples, eight_bit_pictures_read_as_pillow_reads_them) {
    SKIP_WITHOUT_PILLOW();
    for (const char *name : covered_samples) expect_read_like_pillow(zfetchpcx, name);
}

// Needs no Pillow, since a refusal has no picture to compare.
TEST_F(pcx_samples, malformed_and_other_kinds_are_refused) {
    for (const char *name : refused_samples) expect_refused(zfetchpcx, name);
}

TEST_F(pcx_samples, every_sample_reads_without_a_fault) {
    read_every_sample(zfetchpcx);
}

// In each row, columns 0 to 89 hold a single value, from C0h in row 0 to E4h in row 36. That run
// is longer than the 63 pixels one code can count and its value needs a code even when alone, so
// both rules meet in pictures that other programs must decode.
TEST(pcx_written, reads_back_the_same_in_pillow_and_pcxtoppm) {
    virtual_pc::use_virtual_clock();
    SKIP_WITHOUT_PILLOW();
    // Both programs are needed, so the test is skipped when either is missing.
    if (!reference::netpbm_available("pcxtoppm")) GTEST_SKIP() << "netpbm is not installed";
    // Odd width, long runs, values of C0h and above and runs that stop at row ends.
    const owned_block picture = painted_block(
        203, 37, [](int x, int y) { return x < 90 ? 0xc0 + y % 64 : (x * 7 + y * 13) % 256; });
    const colours p = ramp_colours();
    expect_written_reads_back(zstorepcx, "pcxtoppm", scratch_path("written.pcx"), picture.get(),
                              p.data());
}

} // namespace
