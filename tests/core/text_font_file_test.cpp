/*
 * Loads font files from disk and from a library and checks that the font in memory is the file
 * byte for byte, or that a null pointer comes back when the file is missing or an offset or size
 * in it leads outside. The damaged files are copies of one good file with a few bytes changed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "machine.h"
#include "font_file.h"
#include "library_file.h"
#include "scratch_files.h"
#include "zbk.h"

namespace {

const std::map<int, glyph_rows> two_glyphs = {
    {'a', {"##.", "#.#", ".##"}},
    {'B', {"#########", "........#"}},
};

// Reads straight from the font's memory, so length must not exceed what was loaded.
std::vector<uint8_t> font_bytes(const font *f, size_t length) {
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(f);
    return {bytes, bytes + length};
}

TEST(font_file, loads_the_whole_file_unchanged) {
    virtual_pc::use_virtual_clock();
    scratch_directory files;
    const std::vector<uint8_t> bytes = build_font_file(two_glyphs);
    font *f = zfetchfont(files.write("TWO.ZFN", bytes).c_str());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(font_bytes(f, bytes.size()), bytes);
    EXPECT_EQ(zfontglyph(f, 'B').width, 9);
    EXPECT_EQ(zfontglyph(f, 'B').height, 2);
    // Nine pixels need two bytes a row, leftmost pixel in the highest bit: eight set pixels give
    // 0xFF and the ninth gives 0x80.
    EXPECT_EQ(zfontglyph(f, 'B').rows[0], 0xFF);
    EXPECT_EQ(zfontglyph(f, 'B').rows[1], 0x80);
    zdiscardfont(f);
}

TEST(font_file, missing_file_gives_null) {
    virtual_pc::use_virtual_clock();
    scratch_directory files;
    EXPECT_EQ(zfetchfont(files.path("NONE.ZFN").c_str()), nullptr);
}

TEST(font_file, offsets_reaching_past_the_file_are_refused) {
    virtual_pc::use_virtual_clock();
    scratch_directory files;
    const std::vector<uint8_t> good = build_font_file(two_glyphs);
    // The word at 15 holds the table's offset, here 17. The table has one little-endian word a
    // code, counted from the start of the file, and leads to a glyph's width word, height word and
    // rows.
    const size_t table = 17, glyph_of_a = good[table + 2 * 'a'] | good[table + 2 * 'a' + 1] << 8;
    auto set_word = [](std::vector<uint8_t> &bytes, size_t at, int value) {
        bytes[at] = uint8_t(value), bytes[at + 1] = uint8_t(value >> 8);
    };
    // Each case breaks one bound. Sixteen bytes end halfway through the word at 15; a table 100
    // bytes before the end stops short of the entry for a, which needs 196; a glyph 2 bytes before
    // the end has no room for its height.
    const struct {
        const char *name;
        std::function<void(std::vector<uint8_t> &)> damage;
    } cases[] = {
        {"shorter_than_the_table_offset", [](auto &bytes) { bytes.resize(16); }},
        {"table_past_the_end", [&](auto &bytes) { set_word(bytes, 15, int(bytes.size()) - 100); }},
        {"glyph_header_past_the_end",
         [&](auto &bytes) { set_word(bytes, table + 2 * 'a', int(bytes.size()) - 2); }},
        {"glyph_rows_past_the_end", [&](auto &bytes) { set_word(bytes, glyph_of_a + 2, 4000); }},
        {"negative_width", [&](auto &bytes) { set_word(bytes, glyph_of_a, -3); }},
        {"negative_height", [&](auto &bytes) { set_word(bytes, glyph_of_a + 2, -1); }},
        {"file_cut_in_the_last_glyph", [](auto &bytes) { bytes.pop_back(); }},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        EXPECT_EQ(zfetchfont(files.write(c.name, bytes).c_str()), nullptr) << c.name;
    }
}

TEST(font_file, loads_from_a_library_entry_with_the_entry_size) {
    virtual_pc::use_virtual_clock();
    scratch_directory files;
    const std::vector<uint8_t> bytes = build_font_file(two_glyphs);
    // A second entry follows the font, so the end of the library is not the end of the font.
    // Password and entry name are later given in lower case and still match.
    const std::string library = files.write(
        "FONTS.LIB",
        build_library_file(-5, "KEY",
                           {{"SMALL.ZFN", bytes}, {"AFTER.DAT", std::vector<uint8_t>(9, 7)}}));
    zuselibrary(library.c_str());
    zgivepassword("key");
    font *f = zfetchfont("small.zfn");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(font_bytes(f, bytes.size()), bytes);
    zdiscardfont(f);
    // The chosen library is global state and would otherwise stay in force for later tests.
    zuselibrary(nullptr);
}

} // namespace
