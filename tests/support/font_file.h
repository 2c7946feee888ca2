// Builds font files (.zfn) byte by byte: a 15-byte preamble, the glyph table offset, the table of
// 128 glyph offsets and the glyphs, each drawn as rows of '#' (ink) and '.' (paper).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "scratch_files.h"

using glyph_rows = std::vector<std::string>;

// Codes without a picture share one blank glyph of 2x1 pixels.
inline std::vector<uint8_t> build_font_file(const std::map<int, glyph_rows> &glyphs) {
    std::vector<uint8_t> bytes(15, 'F');
    const int table = 17;
    append_int16(bytes, table);
    bytes.resize(table + 2 * 128);
    auto place_glyph = [&bytes](const glyph_rows &rows, int width) {
        const size_t at = bytes.size();
        append_int16(bytes, width);
        append_int16(bytes, int(rows.size()));
        for (const std::string &row : rows) {
            std::vector<uint8_t> packed((width + 7) / 8, 0);
            for (size_t k = 0; k < row.size(); ++k)
                if (row[k] == '#') packed[k / 8] |= uint8_t(0x80 >> (k % 8));
            bytes.insert(bytes.end(), packed.begin(), packed.end());
        }
        return at;
    };
    const size_t blank = place_glyph({".."}, 2);
    for (int code = 0; code < 128; ++code) {
        auto found = glyphs.find(code);
        const size_t at = found == glyphs.end()
                              ? blank
                              : place_glyph(found->second, int(found->second.at(0).size()));
        bytes[table + 2 * code] = uint8_t(at);
        bytes[table + 2 * code + 1] = uint8_t(at >> 8);
    }
    return bytes;
}
