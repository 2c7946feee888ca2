// Writer of font files (.zfn), which the toolkit only reads: 15 free bytes, the offset of the
// glyph table at 15, a table of 128 glyph offsets and the glyphs, each its width, its height and
// its rows of ceil(width / 8) bytes with bit 7 leftmost.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct font_glyph {
    int width = 0; // 1 to 72 pixels, the advance of the character
    int height = 0;
    std::vector<uint8_t> ink; // width x height, row by row; non-zero is ink
};

using font_glyphs = std::array<font_glyph, 128>;

// The font file of the glyphs of codes 0-127; identical glyphs are stored once. `title` fills
// the 15 free bytes (cut or padded with zeros). Throws a generation_error for a glyph the format
// cannot hold or a file longer than 65535 bytes.
std::vector<uint8_t> font_file_bytes(const font_glyphs &glyphs, const std::string &title);

// Reads the font file back with the toolkit's loader and throws a generation_error unless every
// glyph comes out as drawn.
void require_font_reads_back(const std::filesystem::path &path, const font_glyphs &glyphs);
