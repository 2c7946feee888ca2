/*
 * Checks storing blocks in files and fetching them back, from plain files and from inside a
 * library. On disk a block is its width and height, two bytes each with the low byte first,
 * followed by the pixel rows; the tests build such bytes by hand and compare them with what store
 * writes or feed them to fetch. The selected library is global state, so a test that selects one
 * sets it back to null at its end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "library_file.h"
#include "machine.h"
#include "scratch_files.h"
#include "zbk.h"

namespace {

// Nothing ties the pixel count to the size given, which lets the tests build short files and
// headers with negative sizes.
std::vector<uint8_t> block_file_bytes(int width, int height, const std::vector<uint8_t> &pixels) {
    std::vector<uint8_t> bytes;
    append_int16(bytes, width);
    append_int16(bytes, height);
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return bytes;
}

// The copy stops at width * height, so the spare byte behind the pixels stays out of the
// comparisons.
std::vector<uint8_t> pixels_of(const block *b) {
    return {block_pixels(b), block_pixels(b) + b->width * b->height};
}

TEST(block_file, store_writes_the_memory_image_and_fetch_reads_it_back) {
    virtual_pc::use_virtual_clock();
    scratch_directory files;
    block *b = zcreateblock(5, 3);
    // The values run from 1 to 14 * 17 + 1 = 239, so they fit a byte, differ from each other and
    // are never zero.
    for (int i = 0; i < 15; ++i) block_pixels(b)[i] = uint8_t(i * 17 + 1);
    block_pixels(b)[15] = 0x77; // the spare byte is not part of the file

    ASSERT_EQ(zstoreblock(files.path("PIC.BLK").c_str(), b), 0);
    EXPECT_EQ(files.read("PIC.BLK"), block_file_bytes(5, 3, pixels_of(b)));

    block *back = zfetchblock(files.path("PIC.BLK").c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width, 5);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(pixels_of(back), pixels_of(b));
    zdiscardblock(back);
    zdiscardblock(b);
}

TEST(block_file, fetch_reads_a_file_laid_out_byte_by_byte) {
    virtual_pc::use_virtual_clock();
    scratch_directory files;
    // Width 3 and height 2 little-endian, then the rows top first.
    const std::string path = files.write("TWO.BLK", {3, 0, 2, 0, 1, 2, 3, 4, 5, 6});
    block *b = zfetchblock(path.c_str());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(zquerywidth(b), 3);
    EXPECT_EQ(zqueryheight(b), 2);
    EXPECT_EQ(pixels_of(b), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    zdiscardblock(b);
}

TEST(block_file, missing_or_uncreatable_files_are_reported) {
    virtual_pc::use_virtual_clock();
    scratch_directory files;
    EXPECT_EQ(zfetchblock(files.path("NONE.BLK").c_str()), nullptr);
    block *b = zcreateblock(2, 2);
    EXPECT_EQ(zstoreblock(files.path("no/such/dir/X.BLK").c_str(), b), 1);
    zdiscardblock(b);
}

TEST(block_file, malformed_headers_give_null) {
    virtual_pc::use_virtual_clock();
    scratch_directory files;
    // The empty file and the three-byte one both end inside the four-byte header. The negative
    // sizes come with six pixel bytes, so only the sign is wrong there.
    const struct {
        const char *name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"header_cut", {3, 0, 2}},
        {"negative_width", block_file_bytes(-3, 2, {1, 2, 3, 4, 5, 6})},
        {"negative_height", block_file_bytes(3, -2, {1, 2, 3, 4, 5, 6})},
        // 32767 x 32767 bytes is more than the largest free block of the machine.
        {"larger_than_free_memory", block_file_bytes(32767, 32767, {1, 2, 3})},
    };
    for (const auto &c : cases) {
        const std::string path = files.write(c.name, c.bytes);
        EXPECT_EQ(zfetchblock(path.c_str()), nullptr) << c.name;
    }
}

// Also inside a library, where the bytes after a short entry belong to the next one.
TEST(block_file, short_file_gives_the_declared_size_with_missing_pixels_zero) {
    virtual_pc::use_virtual_clock();
    scratch_directory files;
    const std::vector<uint8_t> cut = block_file_bytes(4, 4, {9, 8, 7});
    const std::string plain = files.write("CUT.BLK", cut);
    const std::string library = files.write(
        "DATA.LIB", build_library_file(5, "", {{"CUT.BLK", cut}, {"NEXT.BIN", {0xAA, 0xBB}}}));
    std::vector<uint8_t> expected(16, 0);
    expected[0] = 9, expected[1] = 8, expected[2] = 7;
    // The cast gives both list elements the type const char *, without which the type of the list
    // cannot be deduced.
    for (const char *library_name : {static_cast<const char *>(nullptr), library.c_str()}) {
        SCOPED_TRACE(library_name ? "in a library" : "plain file");
        zuselibrary(library_name);
        block *b = zfetchblock(library_name ? "CUT.BLK" : plain.c_str());
        ASSERT_NE(b, nullptr);
        // The library entry is 4 + 3 = 7 bytes long, so a fetch that read on would put the record
        // of NEXT.BIN into pixel 3 and after.
        EXPECT_EQ(pixels_of(b), expected);
        zdiscardblock(b);
    }
    zuselibrary(nullptr);
}

TEST(block_file, fetch_takes_the_entry_from_a_selected_library) {
    virtual_pc::use_virtual_clock();
    scratch_directory files;
    // Same name, different pixels: 42 or the pair 5, 6 tells which source the fetch used.
    const std::string plain = files.write("TILE.BLK", block_file_bytes(1, 1, {42}));
    const std::string library =
        files.write("DATA.LIB", build_library_file(1234, "",
                                                   {{"OTHER.BLK", block_file_bytes(1, 1, {1})},
                                                    {"TILE.BLK", block_file_bytes(2, 1, {5, 6})}}));
    zuselibrary(library.c_str());
    block *b = zfetchblock("tile.blk");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(pixels_of(b), (std::vector<uint8_t>{5, 6}));
    zdiscardblock(b);

    zuselibrary(nullptr);
    b = zfetchblock(plain.c_str());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(pixels_of(b), (std::vector<uint8_t>{42}));
    zdiscardblock(b);
}

TEST(block_file, fetch_gives_null_when_the_selected_library_is_gone) {
    virtual_pc::use_virtual_clock();
    scratch_directory files;
    const std::string library = files.write(
        "GONE.LIB", build_library_file(99, "", {{"A.BLK", block_file_bytes(1, 1, {3})}}));
    zuselibrary(library.c_str());
    // Selecting already needs the file, so it is removed only afterwards. The fetch then returns
    // null, where lib2buf would end the program.
    std::remove(library.c_str());
    EXPECT_EQ(zfetchblock("A.BLK"), nullptr);
    zuselibrary(nullptr);
}

} // namespace
