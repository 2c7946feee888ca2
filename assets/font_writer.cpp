/*
 * Lays out a font file in memory and checks a written one against its glyphs. The file is a
 * 15-byte title, a word with the table's offset, 128 glyph offsets and the glyphs themselves, with
 * offsets counted from the start of the file. Building and checking both use encode_glyph, so the
 * loaded rows are compared with the same bytes that were laid out.
 */
#include "font_writer.h"

#include <algorithm>
#include <map>

#include "generator_support.h"
#include "zbk.h"

namespace {

constexpr size_t title_length = 15;
constexpr size_t table_offset = title_length + 2;
constexpr size_t glyphs_offset = table_offset + 2 * 128;
constexpr int widest_glyph = 72;
constexpr size_t largest_file = 65535;

void put_word(std::vector<uint8_t> &bytes, size_t at, size_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Two size words, then the rows, each starting on a new byte with its leftmost pixel in the
// highest bit. At width 10 a row takes 2 bytes, and pixel 9 sets 40h in the second.
std::vector<uint8_t> encode_glyph(const font_glyph &glyph) {
    require(glyph.width >= 1 && glyph.width <= widest_glyph && glyph.height >= 0 &&
                glyph.ink.size() == size_t(glyph.width) * size_t(glyph.height),
            "a font glyph has a size the font format cannot hold");
    const size_t row_bytes = (size_t(glyph.width) + 7) / 8;
    std::vector<uint8_t> bytes(4 + row_bytes * size_t(glyph.height));
    put_word(bytes, 0, size_t(glyph.width));
    put_word(bytes, 2, size_t(glyph.height));
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            if (glyph.ink[size_t(y) * size_t(glyph.width) + size_t(x)]) {
                bytes[4 + size_t(y) * row_bytes + size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
            }
        }
    }
    return bytes;
}

} // namespace

std::vector<uint8_t> font_file_bytes(const font_glyphs &glyphs, const std::string &title) {
    std::vector<uint8_t> bytes(glyphs_offset, 0);
    // A longer title is cut at 15 characters, a shorter one is padded with zeros.
    for (size_t i = 0; i < title_length && i < title.size(); ++i) bytes[i] = uint8_t(title[i]);
    put_word(bytes, title_length, table_offset);
    std::map<std::vector<uint8_t>, size_t> stored; // glyph bytes -> their offset
    for (size_t code = 0; code < glyphs.size(); ++code) {
        const std::vector<uint8_t> glyph = encode_glyph(glyphs[code]);
        // The current length is the offset a new glyph will get. A glyph with the same size and
        // ink as an earlier one is not stored again; its code points at the first copy.
        auto [place, added] = stored.try_emplace(glyph, bytes.size());
        if (added) bytes.insert(bytes.end(), glyph.begin(), glyph.end());
        // Offsets are 16-bit words and would wrap in a longer file.
        require(bytes.size() <= largest_file, "a font file is longer than 65535 bytes");
        put_word(bytes, table_offset + 2 * code, place->second);
    }
    return bytes;
}

void require_font_reads_back(const std::filesystem::path &path, const font_glyphs &glyphs) {
    font *loaded = zfetchfont(path.string().c_str());
    require(loaded != nullptr, "the font loader refuses " + path.string());
    bool same = true;
    for (size_t code = 0; code < glyphs.size(); ++code) {
        const std::vector<uint8_t> expected = encode_glyph(glyphs[code]);
        const zglyph glyph = zfontglyph(loaded, int(code));
        // Sizes come first, since the row comparison reads as many bytes as the expected glyph
        // has. The + 4 passes over the two size words.
        same = same && glyph.width == glyphs[code].width && glyph.height == glyphs[code].height &&
               std::equal(expected.begin() + 4, expected.end(), glyph.rows);
    }
    // Released before the check, because a failing require would leave the function without
    // freeing the font.
    zdiscardfont(loaded);
    require(same, "a glyph of " + path.string() + " reads back changed");
}
