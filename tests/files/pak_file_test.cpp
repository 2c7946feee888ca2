/*
 * Tests the pak format in both directions, through zstorepak and zfetchpak. A file is a width word
 * and a height word followed by records: a nonzero count and a value make a run, a 0, a count and
 * that many bytes make a literal group, and 0, 1 is the end. The encoding cases fix the exact
 * bytes the writer chooses and read them back. The decoding and malformed cases write bytes by
 * hand and hand them to the reader through fetch, to cover files that the writer does not make.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_bytes.h"
#include "machine.h"

namespace {

std::vector<uint8_t> repeated(int count, int value) {
    // Parentheses select the count-and-value constructor; with braces the two numbers would be
    // taken as elements.
    return std::vector<uint8_t>(size_t(count), uint8_t(value));
}

// 0, 1, 0, 1 ... (or 1, 0 ... from start 1): no two neighbours equal.
std::vector<uint8_t> alternating(int count, int start = 0) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < count; ++i) pixels.push_back(uint8_t((start + i) % 2));
    return pixels;
}

// Pixels are listed row by row, so (x, y) is at y * width + x: in a block 3 wide, (1, 1) is
// element 4. The list has to hold width * height values.
owned_block block_of(int width, int height, const std::vector<uint8_t> &pixels) {
    return painted_block(width, height,
                         [&](int x, int y) { return pixels[size_t(y * width + x)]; });
}

struct encoding_case {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char *name;
    int width, height;
    std::vector<uint8_t> pixels;
    file_bytes records; // everything after the 4-byte header
};

class pak_encoding : public testing::TestWithParam<encoding_case> {};

TEST_P(pak_encoding, writes_the_records_and_reads_the_block_back) {
    virtual_pc::use_virtual_clock();
    const encoding_case &c = GetParam();
    const owned_block picture = block_of(c.width, c.height, c.pixels);
    const std::string path = scratch_path("encoded.pak");
    ASSERT_EQ(zstorepak(path.c_str(), picture.get()), 0);
    // Comparing the whole file fixes the writer's choice of records, which a round trip alone
    // would not: many record sequences decode to the same pixels.
    EXPECT_EQ(read_bytes(path),
              file_bytes{}.word(c.width).word(c.height).append(c.records.bytes).bytes);
    const owned_block read(zfetchpak(path.c_str()));
    EXPECT_EQ(block_bytes(read.get()), block_bytes(picture.get()));
}

// A group of one cannot be written, because 0, 1 is the end, so a lone pixel becomes a run of 1:
// {1, 2, 2} gives 1, 1, 2, 2. A count is one byte, so 300 equal pixels split into runs of 255 and
// 45. Of 300 alternating pixels the first group takes elements 0 to 254, so the second starts with
// a 1, hence alternating(45, 1). Rows are coded apart: four equal pixels in two rows give two runs
// of 2. A block with no pixels has just the end record.
INSTANTIATE_TEST_SUITE_P(
    , pak_encoding,
    testing::Values(
        encoding_case{"one_run", 4, 1, {7, 7, 7, 7}, file_bytes{}.raw({4, 7, 0, 1})},
        encoding_case{"literal_group_then_run",
                      4,
                      1,
                      {1, 2, 3, 3},
                      file_bytes{}.raw({0, 2, 1, 2, 2, 3, 0, 1})},
        // A group that reaches the row's second-to-last pixel takes in the last one too.
        encoding_case{"two_different_pixels", 2, 1, {1, 2}, file_bytes{}.raw({0, 2, 1, 2, 0, 1})},
        encoding_case{
            "lone_pixel_before_a_run", 3, 1, {1, 2, 2}, file_bytes{}.raw({1, 1, 2, 2, 0, 1})},
        encoding_case{"group_stops_before_a_run_of_two",
                      5,
                      1,
                      {1, 2, 3, 4, 4},
                      file_bytes{}.raw({0, 3, 1, 2, 3, 2, 4, 0, 1})},
        encoding_case{"single_pixel", 1, 1, {9}, file_bytes{}.raw({1, 9, 0, 1})},
        encoding_case{"run_longer_than_a_record", 300, 1, repeated(300, 5),
                      file_bytes{}.raw({255, 5, 45, 5, 0, 1})},
        encoding_case{"run_one_longer_than_a_record", 256, 1, repeated(256, 5),
                      file_bytes{}.raw({255, 5, 1, 5, 0, 1})},
        encoding_case{"group_longer_than_a_record", 300, 1, alternating(300),
                      file_bytes{}
                          .raw({0, 255})
                          .append(alternating(255))
                          .raw({0, 45})
                          .append(alternating(45, 1))
                          .raw({0, 1})},
        encoding_case{"records_end_with_each_row",
                      3,
                      2,
                      {5, 5, 5, 6, 6, 6},
                      file_bytes{}.raw({3, 5, 3, 6, 0, 1})},
        encoding_case{"rows_do_not_look_into_the_next_row",
                      2,
                      2,
                      {1, 2, 2, 5},
                      file_bytes{}.raw({0, 2, 1, 2, 0, 2, 2, 5, 0, 1})},
        encoding_case{
            "equal_rows_still_split", 2, 2, {4, 4, 4, 4}, file_bytes{}.raw({2, 4, 2, 4, 0, 1})},
        encoding_case{"height_0", 5, 0, {}, file_bytes{}.raw({0, 1})},
        encoding_case{"width_0", 0, 3, {}, file_bytes{}.raw({0, 1})}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(pak_file, large_and_very_wide_blocks_read_back_whole) {
    virtual_pc::use_virtual_clock();
    // Bands of runs broken by noise, so that runs, groups and lone pixels all occur.
    auto colour = [](int x, int y) {
        // The product is taken in unsigned arithmetic, where overflow wraps instead of being
        // undefined.
        const unsigned mixed = unsigned(x * 7919 + y * 104729) * 2654435761u;
        // Rows 0, 3, 6 ... hold runs of 40 equal pixels. The others take the top three bits of
        // mixed, a value from 0 to 7, so equal neighbours turn up there now and then.
        return y % 3 == 0 ? x / 40 : int(mixed >> 29);
    };
    // The 2000-pixel rows are far longer than the 255 pixels one record can count.
    for (auto [width, height] : {std::pair{320, 240}, std::pair{2000, 3}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const owned_block picture = painted_block(width, height, colour);
        const std::string path = scratch_path("large.pak");
        ASSERT_EQ(zstorepak(path.c_str(), picture.get()), 0);
        const owned_block read(zfetchpak(path.c_str()));
        EXPECT_EQ(block_bytes(read.get()), block_bytes(picture.get()));
    }
}

// Writes the bytes to a scratch file and loads it. A null from zfetchpak becomes an empty
// owned_block, which the malformed cases compare with nullptr.
owned_block fetch(const file_bytes &file) {
    const std::string path = scratch_path("test.pak");
    write_bytes(path, file.bytes);
    return owned_block(zfetchpak(path.c_str()));
}

struct decoding_case {
    const char *name;
    file_bytes file;
    // In the layout of block_bytes, so a wrong size fails the comparison as well as a wrong pixel.
    std::vector<uint8_t> block; // width, height and pixels
};

class pak_decoding : public testing::TestWithParam<decoding_case> {};

TEST_P(pak_decoding, fills_the_pixels_in_order) {
    virtual_pc::use_virtual_clock();
    EXPECT_EQ(block_bytes(fetch(GetParam().file).get()), GetParam().block);
}

// The reader takes records as one stream over the block, although the writer ends them with each
// row. In the 3 by 2 case the group 1, 2, 3, 4 fills the first row and one pixel of the second,
// and the run of two 8s fills the rest. A group with count 0 adds nothing, and reading goes on
// after it. When 0, 1 comes early, the pixels not yet reached are 0.
INSTANTIATE_TEST_SUITE_P(
    , pak_decoding,
    testing::Values(decoding_case{"empty_records_are_passed_over",
                                  file_bytes{}.word(4).word(1).raw({2, 2, 0, 0, 2, 3, 0, 1}),
                                  file_bytes{}.word(4).word(1).raw({2, 2, 3, 3}).bytes},
                    decoding_case{"records_cross_rows",
                                  file_bytes{}.word(3).word(2).raw({0, 4, 1, 2, 3, 4, 2, 8, 0, 1}),
                                  file_bytes{}.word(3).word(2).raw({1, 2, 3, 4, 8, 8}).bytes},
                    decoding_case{"pixels_after_an_early_end_are_0",
                                  file_bytes{}.word(3).word(1).raw({1, 7, 0, 1}),
                                  file_bytes{}.word(3).word(1).raw({7, 0, 0}).bytes},
                    decoding_case{"bytes_after_the_end_are_not_read",
                                  file_bytes{}.word(1).word(1).raw({1, 7, 0, 1, 9, 9}),
                                  file_bytes{}.word(1).word(1).byte(7).bytes}),
    [](const auto &info) { return std::string(info.param.name); });

struct malformed_case {
    const char *name;
    file_bytes file;
};

class pak_malformed : public testing::TestWithParam<malformed_case> {};

// A file that cannot describe its block whole gives no block, and nothing is read or written
// outside the file and the block.
TEST_P(pak_malformed, gives_null) {
    virtual_pc::use_virtual_clock();
    EXPECT_EQ(fetch(GetParam().file), nullptr);
}

// Filling the block is not enough: 2, 6 sets both pixels of a 2 by 1 block, yet without 0, 1 the
// file is refused. Counts are held against the pixels left: a run of 5 does not fit a 2 by 2
// block, and a group of 2 after one pixel does not fit a block of 2. Sizes are read as signed
// words, so -2 is refused and not taken as 65534.
INSTANTIATE_TEST_SUITE_P(
    , pak_malformed,
    testing::Values(
        malformed_case{"empty_file", file_bytes{}},
        malformed_case{"cut_inside_the_header", file_bytes{}.word(4).byte(1)},
        malformed_case{"no_end_record", file_bytes{}.word(2).word(1).raw({2, 6})},
        malformed_case{"cut_inside_a_record", file_bytes{}.word(2).word(1).raw({2, 6, 0})},
        malformed_case{"cut_inside_a_literal_group",
                       file_bytes{}.word(4).word(1).raw({0, 4, 1, 2})},
        malformed_case{"run_past_the_block", file_bytes{}.word(2).word(2).raw({5, 1, 0, 1})},
        malformed_case{"group_past_the_block",
                       file_bytes{}.word(2).word(1).raw({1, 3, 0, 2, 4, 5, 0, 1})},
        malformed_case{"negative_width", file_bytes{}.word(-2).word(3).raw({0, 1})},
        malformed_case{"negative_height", file_bytes{}.word(3).word(-2).raw({0, 1})}),
    [](const auto &info) { return std::string(info.param.name); });

// A missing pak file is reported to the caller, unlike a missing palette file, which ends the
// program.
TEST(pak_file, a_missing_file_gives_null) {
    virtual_pc::use_virtual_clock();
    EXPECT_EQ(zfetchpak(scratch_path("absent.pak").c_str()), nullptr);
}

TEST(pak_file, store_reports_a_file_it_cannot_create) {
    virtual_pc::use_virtual_clock();
    const owned_block picture = block_of(1, 1, {3});
    // The directories in this path do not exist, so the file cannot be created; 1 is the failure
    // result and 0 is success.
    EXPECT_EQ(zstorepak(scratch_path("no/such/dir.pak").c_str(), picture.get()), 1);
}

} // namespace
