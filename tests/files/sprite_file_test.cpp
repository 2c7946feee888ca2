/*
 * Builds sprite files byte by byte in memory, loads them with zfetchsprites and checks the result
 * code, the palette and the table of image pointers; the store tests go the other way and examine
 * what zstoresprites wrote. sprite_header and image_record make the bytes, load puts them in a
 * scratch file and reads it back, and expect_image or block_bytes checks the images. A range
 * includes both of its ends. Images that a load put in a table are released with zdiscardsprites,
 * while painted blocks belong to a vector of owned_block and must not be discarded through the
 * table that borrows them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "machine.h"

namespace {

constexpr int table_size = 24;
using image_table = std::array<block *, table_size>;

// A palette whose bytes all differ from the 0xAA that the tests put in the caller's palette.
std::array<uint8_t, 768> file_palette() {
    std::array<uint8_t, 768> p;
    // The remainder keeps the values in 0 to 63: byte 64 is 0 again and byte 767 is 63. A load
    // that copied too few bytes would leave 170 (0xAA) in the rest.
    for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t(i % 64);
    return p;
}

// The bytes up to and including `last`; records follow.
file_bytes sprite_header(int version, int last, const std::string &tag = " Sprite File ") {
    // The header is 2 bytes of version, 13 of tag, 768 of palette and 2 of `last`, 785 in all with
    // the usual tag. The tag therefore ends at byte 15 and the palette at byte 783, and the cut
    // cases further down count on these offsets.
    file_bytes file;
    file.word(version).text(tag);
    for (uint8_t value : file_palette()) file.byte(value);
    return file.word(last);
}

// An image record of width x height pixels of colour `colour`.
void image_record(file_bytes &file, int width, int height, int colour) {
    // Flag 1, the width and the height take 6 bytes, then comes one byte for each pixel, so a 2 x
    // 1 image is 8 bytes long. The loop writes as many pixels as the size promises; records whose
    // size and data disagree are put together by hand with word().
    file.word(1).word(width).word(height);
    for (int i = 0; i < width * height; ++i) file.byte(colour);
}

// Table entries that the reader must leave as they are: addresses of blocks the test owns,
// never freed by it.
struct untouched_entries {
    // Each entry points at the marker of its own index, so an entry that was cleared, replaced or
    // moved shows up. The pointers lead into this same object: the table of a copy would still
    // point at the first object's markers, so use it in place. Discard just the range that was
    // loaded, because the markers are no blocks from the library.
    block markers[table_size] = {};
    image_table table;
    untouched_entries() {
        for (int n = 0; n < table_size; ++n) table[size_t(n)] = &markers[n];
    }
    bool untouched(int n) const { return table[size_t(n)] == &markers[n]; }
};

// What the caller's palette holds before a load.
std::array<uint8_t, 768> callers_palette() {
    std::array<uint8_t, 768> p;
    p.fill(0xAA);
    return p;
}

// The palette is the caller's buffer as it stands after the call, whether or not the load wrote to
// it.
struct loaded_file {
    int result;
    std::array<uint8_t, 768> palette;
};

// The table is passed on as it is. A caller that starts with nulls can see what was loaded; one
// that starts with markers can also tell an entry set to null from one left alone. Each call
// overwrites the same test.spr, so the file holds only the latest bytes.
loaded_file load(const file_bytes &file, block **table, int from, int to) {
    const std::string path = scratch_path("test.spr");
    write_bytes(path, file.bytes);
    loaded_file loaded{0, callers_palette()};
    loaded.result = zfetchsprites(loaded.palette.data(), path.c_str(), table, from, to);
    return loaded;
}

// The block at `b` is width x height pixels of one colour.
void expect_image(const block *b, int width, int height, int colour) {
    // A null block ends this helper only; the calling test goes on to its other checks and its
    // discard.
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width, width);
    EXPECT_EQ(b->height, height);
    const std::vector<uint8_t> pixels(block_pixels(b), block_pixels(b) + width * height);
    EXPECT_EQ(pixels, std::vector<uint8_t>(size_t(width * height), uint8_t(colour)));
}

// Below version 4 the records count from 1, so two records need `last` 2 and land in entries 1 and
// 2. From version 4 on they count from 0, and the same two records need `last` 1.
struct version_case {
    const char *name;
    int version;
    int last;
    int first_entry; // where the file's first record lands
};

class sprite_file_versions : public testing::TestWithParam<version_case> {};

// The two images differ in shape and colour, so a swap or a shift by one entry fails. The range 0
// to 5 is wider than the file, and the entries without a record must be null, entry 0 of the older
// versions among them.
TEST_P(sprite_file_versions, place_the_first_record_at_0_or_1) {
    virtual_pc::use_virtual_clock();
    const version_case &c = GetParam();
    file_bytes file = sprite_header(c.version, c.last);
    image_record(file, 2, 1, 11);
    image_record(file, 1, 3, 22);
    image_table table{};
    const loaded_file loaded = load(file, table.data(), 0, 5);
    EXPECT_EQ(loaded.result, 0);
    EXPECT_EQ(loaded.palette, file_palette());
    for (int n = 0; n < 6; ++n) {
        if (n == c.first_entry) {
            expect_image(table[size_t(n)], 2, 1, 11);
        } else if (n == c.first_entry + 1) {
            expect_image(table[size_t(n)], 1, 3, 22);
        } else {
            EXPECT_EQ(table[size_t(n)], nullptr) << "entry " << n;
        }
    }
    zdiscardsprites(table.data(), 0, 5);
}

// Versions 3 and 4 stand on the two sides of the change. 0x8000 must count as 32768, which is
// above 4; taken as a signed 16-bit number it would be -32768 and the first record would land in
// entry 1.
INSTANTIATE_TEST_SUITE_P(, sprite_file_versions,
                         testing::Values(version_case{"version_0", 0, 2, 1},
                                         version_case{"version_3", 3, 2, 1},
                                         version_case{"version_4", 4, 1, 0},
                                         version_case{"version_32768_is_unsigned", 0x8000, 1, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(sprite_file, loads_only_the_range_and_leaves_the_other_entries) {
    virtual_pc::use_virtual_clock();
    file_bytes file = sprite_header(4, 20);
    // The colour equals the index, so a load that is one record off gives the wrong colour. To
    // reach image 5 the reader has to pass over five records of 6 + 4 = 10 bytes each; any other
    // step would start it in the middle of a record.
    for (int n = 0; n <= 20; ++n) image_record(file, 2, 2, n);
    untouched_entries entries;
    EXPECT_EQ(load(file, entries.table.data(), 5, 9).result, 0);
    for (int n = 0; n < table_size; ++n) {
        if (n >= 5 && n <= 9) {
            expect_image(entries.table[size_t(n)], 2, 2, n);
        } else {
            EXPECT_TRUE(entries.untouched(n)) << "entry " << n;
        }
    }
    zdiscardsprites(entries.table.data(), 5, 9);
    for (int n = 5; n <= 9; ++n) EXPECT_EQ(entries.table[size_t(n)], nullptr);
}

TEST(sprite_file, entries_of_the_range_that_the_file_does_not_hold_become_null) {
    virtual_pc::use_virtual_clock();
    // With `last` -1 the three records are still in the file, yet none may load: `last` decides,
    // not the bytes that follow. The palette is taken over all the same, and the discard at the
    // end gets the empty range 0 to -1.
    for (int last : {2, -1}) {
        SCOPED_TRACE("last " + std::to_string(last));
        file_bytes file = sprite_header(4, last);
        for (int n = 0; n <= 2; ++n) image_record(file, 1, 1, n + 1);
        untouched_entries entries;
        const loaded_file loaded = load(file, entries.table.data(), 0, 6);
        EXPECT_EQ(loaded.result, 0);
        EXPECT_EQ(loaded.palette, file_palette());
        for (int n = 0; n <= 6; ++n) {
            if (n <= last) {
                expect_image(entries.table[size_t(n)], 1, 1, n + 1);
            } else {
                EXPECT_EQ(entries.table[size_t(n)], nullptr) << "entry " << n;
            }
        }
        // Entry 7 is the first one past the range. It keeps its marker, while the entries before
        // it that have no record were set to null.
        EXPECT_TRUE(entries.untouched(7));
        zdiscardsprites(entries.table.data(), 0, last);
    }
}

TEST(sprite_file, any_flag_but_1_holds_no_image_and_nothing_follows_it) {
    virtual_pc::use_virtual_clock();
    file_bytes file = sprite_header(4, 4);
    // Each of these records is the flag word alone, 2 bytes. The low byte of 0x101 is 1, so a
    // reader that compared only one byte would take it for an image. If a size were read after any
    // of the four flags, entry 4 would no longer be found at its place.
    for (int flag : {0, 2, -1, 0x101}) file.word(flag);
    image_record(file, 3, 2, 9);
    image_table table{};
    EXPECT_EQ(load(file, table.data(), 0, 4).result, 0);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(table[size_t(n)], nullptr) << "entry " << n;
    expect_image(table[4], 3, 2, 9);
    zdiscardsprites(table.data(), 0, 4);
}

struct unread_case {
    const char *name;
    file_bytes file;
};

// The 785 bytes of header and a record of 10 bytes: a complete file, so that what the cut cases
// show comes from the cut alone.
file_bytes header_with_one_image() {
    file_bytes file = sprite_header(4, 0);
    image_record(file, 2, 2, 5);
    return file;
}

class sprite_file_not_read : public testing::TestWithParam<unread_case> {};

// A file that is no sprite file, or ends before its records begin, leaves the caller's palette
// and table as they were.
TEST_P(sprite_file_not_read, changes_neither_palette_nor_table) {
    virtual_pc::use_virtual_clock();
    untouched_entries entries;
    const loaded_file loaded = load(GetParam().file, entries.table.data(), 0, 3);
    // The result is 0, the same as for a good load; only the palette and the table tell the two
    // apart.
    EXPECT_EQ(loaded.result, 0);
    EXPECT_EQ(loaded.palette, callers_palette());
    // The entries of the range must not even be set to null here. That differs from a file with a
    // good header whose records break off.
    for (int n = 0; n < table_size; ++n) EXPECT_TRUE(entries.untouched(n)) << "entry " << n;
}

// Without its last space the tag is 12 bytes long, and the first palette byte, 0, stands where the
// space belongs. The cuts at 10 and 400 fall inside the tag and the palette. The cut at 783 keeps
// the whole palette but not `last`, so the reader may hand over the palette only once it has
// `last` too.
INSTANTIATE_TEST_SUITE_P(
    , sprite_file_not_read,
    testing::Values(unread_case{"tag_in_other_case",
                                [] {
                                    file_bytes file = sprite_header(4, 0, " Sprite file ");
                                    image_record(file, 2, 2, 5);
                                    return file;
                                }()},
                    unread_case{"tag_without_its_last_space",
                                [] {
                                    file_bytes file = sprite_header(4, 0, " Sprite File");
                                    image_record(file, 2, 2, 5);
                                    return file;
                                }()},
                    unread_case{"empty_file", file_bytes{}},
                    unread_case{"cut_inside_the_tag", header_with_one_image().cut(10)},
                    unread_case{"cut_inside_the_palette", header_with_one_image().cut(400)},
                    unread_case{"cut_before_last", header_with_one_image().cut(783)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(sprite_file, a_missing_file_gives_minus_1_and_changes_nothing) {
    virtual_pc::use_virtual_clock();
    untouched_entries entries;
    std::array<uint8_t, 768> p = callers_palette();
    // load() would create the file first, so this calls the reader directly, with a name that no
    // test here writes. A file that cannot be opened gives -1, unlike one with the wrong contents,
    // which gives 0.
    EXPECT_EQ(
        zfetchsprites(p.data(), scratch_path("absent.spr").c_str(), entries.table.data(), 0, 3),
        -1);
    EXPECT_EQ(p, callers_palette());
    for (int n = 0; n < 4; ++n) EXPECT_TRUE(entries.untouched(n));
}

struct cut_case {
    const char *name;
    file_bytes file;
    int from, to;
};

// Images 0 and 1 whole, then the record of image 2 as the case cuts or inflates it.
file_bytes two_images_then(int last) {
    file_bytes file = sprite_header(4, last);
    image_record(file, 2, 2, 10);
    image_record(file, 3, 1, 11);
    return file;
}

class sprite_file_ends_early : public testing::TestWithParam<cut_case> {};

// The images before the broken record load; the broken one and everything after stay null,
// and nothing is read past the end of the file.
TEST_P(sprite_file_ends_early, keeps_the_images_before_the_broken_record) {
    virtual_pc::use_virtual_clock();
    const cut_case &c = GetParam();
    image_table table{};
    EXPECT_EQ(load(c.file, table.data(), c.from, c.to).result, 0);
    // A range that starts at 3 passes over images 0 and 1, so there is nothing to compare for
    // them.
    if (c.from == 0) {
        expect_image(table[0], 2, 2, 10);
        expect_image(table[1], 3, 1, 11);
    }
    // The table was null before the load, so this shows that no partly read image was stored.
    for (int n = 2; n <= c.to; ++n) EXPECT_EQ(table[size_t(n)], nullptr) << "entry " << n;
    zdiscardsprites(table.data(), c.from, c.to);
}

// The first three cases stop after one byte of the flag, after the width, and after 2 of 16
// pixels. 0xFFFF x 0xFFFF is 4294836225 pixels, more than a signed 32-bit number holds; with sizes
// taken as signed 16-bit it would be -1 x -1 = 1 pixel, which the 2 bytes left could supply. In
// the last case a whole record follows the oversized one, and entry 3 must stay null even so.
INSTANTIATE_TEST_SUITE_P(
    , sprite_file_ends_early,
    testing::Values(cut_case{"inside_a_flag", two_images_then(3).byte(1), 0, 3},
                    cut_case{"inside_a_size", two_images_then(3).word(1).word(4), 0, 3},
                    cut_case{"inside_the_pixels",
                             two_images_then(3).word(1).word(4).word(4).word(7), 0, 3},
                    cut_case{"records_missing", two_images_then(9), 0, 9},
                    cut_case{"size_far_beyond_the_file",
                             two_images_then(3).word(1).word(0xFFFF).word(0xFFFF).word(7), 0, 3},
                    // Passing over an image outside the range cannot seek past the end either.
                    cut_case{"skipped_size_beyond_the_file",
                             [] {
                                 file_bytes file =
                                     two_images_then(3).word(1).word(0xFFFF).word(0xFFFF);
                                 image_record(file, 1, 1, 12);
                                 return file;
                             }(),
                             3, 3}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(sprite_file, a_range_that_starts_below_0_starts_at_0) {
    virtual_pc::use_virtual_clock();
    file_bytes file = sprite_header(4, 1);
    image_record(file, 1, 1, 3);
    image_record(file, 1, 1, 4);
    untouched_entries entries; // entries 0-2 stand for memory before the caller's table
    // Index -3 of this pointer is entry 0 of the real array, so negative indexes stay inside
    // memory the test owns and a stray write changes a marker.
    block **table = entries.table.data() + 3;
    EXPECT_EQ(load(file, table, -3, 1).result, 0);
    expect_image(table[0], 1, 1, 3);
    expect_image(table[1], 1, 1, 4);
    const std::string from_0 = scratch_path("from0.spr"), from_minus_2 = scratch_path("m2.spr");
    const std::array<uint8_t, 768> p = file_palette();
    EXPECT_EQ(zstoresprites(p.data(), from_0.c_str(), table, 0, 1), 0);
    // Starting at -2 must give the same bytes as starting at 0: no extra records, and no look at
    // the entries below the table.
    EXPECT_EQ(zstoresprites(p.data(), from_minus_2.c_str(), table, -2, 1), 0);
    EXPECT_EQ(read_bytes(from_minus_2), read_bytes(from_0));
    // The discard has to begin at 0 as well, or it would take the three markers for images.
    zdiscardsprites(table, -3, 1);
    EXPECT_EQ(table[0], nullptr);
    for (int n = 0; n < 3; ++n) EXPECT_TRUE(entries.untouched(n)) << "entry " << n;
}

TEST(sprite_file, store_writes_absent_records_below_the_range) {
    virtual_pc::use_virtual_clock();
    std::vector<owned_block> images;
    image_table table{};
    for (int n = 0; n <= 7; ++n) {
        // Image n is n + 1 wide and 2 high. As x stays below 8, the colour n * 16 + y * 8 + x is
        // different for each pixel of the set, up to 7 * 16 + 8 + 7 = 127, so rows or images that
        // change places are noticed.
        images.push_back(painted_block(n + 1, 2, [n](int x, int y) { return n * 16 + y * 8 + x; }));
        table[size_t(n)] = images.back().get();
    }
    const std::array<uint8_t, 768> p = file_palette();
    const std::string path = scratch_path("stored.spr");
    ASSERT_EQ(zstoresprites(p.data(), path.c_str(), table.data(), 3, 7), 0);

    file_bytes expected = sprite_header(4, 7);
    // Entries 0 to 2 do hold images, but they lie below the range, so each is stored as a flag 0
    // with nothing after it. Their records cannot be left out, because a record's position in the
    // file gives its index.
    for (int n = 0; n < 3; ++n) expected.word(0);
    for (int n = 3; n <= 7; ++n) expected.word(1).append(block_bytes(table[size_t(n)]));
    EXPECT_EQ(read_bytes(path), expected.bytes);

    image_table read{};
    std::array<uint8_t, 768> read_palette{};
    EXPECT_EQ(zfetchsprites(read_palette.data(), path.c_str(), read.data(), 0, 7), 0);
    EXPECT_EQ(read_palette, p);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(read[size_t(n)], nullptr);
    for (int n = 3; n <= 7; ++n)
        EXPECT_EQ(block_bytes(read[size_t(n)]), block_bytes(table[size_t(n)]));
    zdiscardsprites(read.data(), 0, 7);
}

// The expected bytes begin with the word `last`, followed by the records.
struct empty_store_case {
    const char *name;
    int from, to;
    int images_below; // entries 0..images_below - 1 hold images
    file_bytes expected_after_palette;
};

class sprite_file_store_without_images : public testing::TestWithParam<empty_store_case> {};

TEST_P(sprite_file_store_without_images, writes_a_file_that_loads_nothing) {
    virtual_pc::use_virtual_clock();
    const empty_store_case &c = GetParam();
    image_table table{};
    std::vector<owned_block> images;
    for (int n = 0; n < c.images_below; ++n) {
        images.push_back(painted_block(1, 1, [](int, int) { return 1; }));
        table[size_t(n)] = images.back().get();
    }
    const std::array<uint8_t, 768> p = file_palette();
    const std::string path = scratch_path("empty.spr");
    ASSERT_EQ(zstoresprites(p.data(), path.c_str(), table.data(), c.from, c.to), 0);
    const std::vector<uint8_t> bytes = read_bytes(path);
    const file_bytes head = sprite_header(4, 0);
    ASSERT_GE(bytes.size(), head.bytes.size() - 2);
    // The header's size includes `last`, so going back 2 bytes starts the comparison at that word.
    // The check above keeps this start inside the file when too little was written.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(head.bytes.size()) - 2, bytes.end()),
              c.expected_after_palette.bytes);

    image_table read{};
    EXPECT_EQ(load(file_bytes{bytes}, read.data(), 0, c.to).result, 0);
    for (int n = 0; n <= c.to; ++n) EXPECT_EQ(read[size_t(n)], nullptr) << "entry " << n;
}

INSTANTIATE_TEST_SUITE_P(
    , sprite_file_store_without_images,
    testing::Values(
        // last = 0 and the one absent record of image 0.
        empty_store_case{"all_null", 0, 5, 0, file_bytes{}.word(0).word(0)},
        // last = 2 from the images below the range, which are stored as absent.
        empty_store_case{"images_only_below_the_range", 3, 5, 3,
                         file_bytes{}.word(2).word(0).word(0).word(0)},
        // An empty range: last = 0, and entry 0, outside the range, is not looked at.
        empty_store_case{"range_below_0", 0, -1, 0, file_bytes{}.word(0).word(0)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(sprite_file, round_trip_keeps_palette_and_images_of_any_size) {
    virtual_pc::use_virtual_clock();
    // Two of the sizes have no pixels, by width 0 and by height 0. They must come back as images
    // that keep their other dimension, not as absent entries.
    const int sizes[][2] = {{1, 1}, {0, 3}, {300, 2}, {16, 16}, {7, 0}};
    std::vector<owned_block> images;
    image_table table{};
    for (size_t n = 0; n < std::size(sizes); ++n) {
        images.push_back(painted_block(sizes[n][0], sizes[n][1],
                                       [n](int x, int y) { return int(n) * 50 + x * 3 + y; }));
        table[2 * n] = images.back().get(); // every other entry stays null
    }
    std::array<uint8_t, 768> p = file_palette();
    p[767] = 63;
    const std::string path = scratch_path("round.spr");
    ASSERT_EQ(zstoresprites(p.data(), path.c_str(), table.data(), 0, table_size - 1), 0);
    image_table read{};
    std::array<uint8_t, 768> read_palette{};
    EXPECT_EQ(zfetchsprites(read_palette.data(), path.c_str(), read.data(), 0, table_size - 1), 0);
    EXPECT_EQ(read_palette, p);
    for (int n = 0; n < table_size; ++n) {
        // The images sit in entries 0, 2, 4, 6 and 8. For the entries between and after them both
        // sides are null, so block_bytes has to accept a null block.
        EXPECT_EQ(block_bytes(read[size_t(n)]), block_bytes(table[size_t(n)])) << "entry " << n;
    }
    zdiscardsprites(read.data(), 0, table_size - 1);
}

TEST(sprite_file, store_reports_a_file_it_cannot_create) {
    virtual_pc::use_virtual_clock();
    const std::array<uint8_t, 768> p{};
    image_table table{};
    // The directory in this path must not exist; the store is expected to report that with -1 and
    // not to create it.
    EXPECT_EQ(zstoresprites(p.data(), scratch_path("no/such/dir.spr").c_str(), table.data(), 0, 3),
              -1);
}

TEST(sprite_file, discard_frees_the_images_and_passes_over_null_entries) {
    virtual_pc::use_virtual_clock();
    image_table table{};
    // Images in 1, 2 and 5 leave null entries before, between and after them. Each freed entry
    // must become null too, so that no stale address stays in the table.
    for (int n : {1, 2, 5}) table[size_t(n)] = zcreateblock(2, 2);
    zdiscardsprites(table.data(), 0, 6);
    for (int n = 0; n <= 6; ++n) EXPECT_EQ(table[size_t(n)], nullptr);
}

} // namespace
