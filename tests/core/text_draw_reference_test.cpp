// Strings of random characters in both fonts, under random text states, positions and clip
// rectangles, against the per-pixel text model.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "canvas.h"
#include "font_file.h"
#include "text_model.h"

namespace {

constexpr int target_width = 96, target_height = 40;

int between(std::mt19937 &random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

// Glyphs of random widths up to 24 (one to three bytes a row) and heights up to 12.
std::map<int, glyph_rows> random_glyphs(std::mt19937 &random) {
    // Only codes 0-127 get a glyph; the strings below also use higher codes to test characters the
    // font lacks.
    std::map<int, glyph_rows> glyphs;
    for (int code = 0; code < 128; ++code) {
        const int width = between(random, 1, 24), height = between(random, 1, 12);
        // A glyph is one string per row, all of equal length, so the first row gives the width.
        glyph_rows rows(size_t(height), std::string(size_t(width), '.'));
        for (auto &row : rows)
            for (auto &pixel : row) pixel = random() % 2 ? '#' : '.';
        glyphs[code] = rows;
    }
    return glyphs;
}

TEST(text_reference, strings_match_the_per_pixel_model_in_both_fonts) {
    virtual_pc::use_virtual_clock();
    std::mt19937 random(40);
    const std::map<int, glyph_rows> glyphs = random_glyphs(random);
    const std::vector<uint8_t> font_bytes = build_font_file(glyphs);
    // The font is a view into font_bytes, so that vector must outlive it and must not be changed
    // while the font is in use.
    const font *loaded = reinterpret_cast<const font *>(font_bytes.data());
    for (int trial = 0; trial < 600; ++trial) {
        const bool rom = trial % 2 == 0;
        const uint8_t background = uint8_t(random());
        canvas target(target_width, target_height, background);
        clip_rectangle clip{0, 0, target_width - 1, target_height - 1};
        if (random() % 2) {
            clip.left = between(random, 0, target_width - 1);
            clip.top = between(random, 0, target_height - 1);
            // Right and bottom are drawn from left and top upwards, so the clip here is never
            // inverted and holds at least one pixel.
            clip.right = between(random, clip.left, target_width - 1);
            clip.bottom = between(random, clip.top, target_height - 1);
        }
        zchooseclip(clip.left, clip.top, clip.right, clip.bottom);
        zchooseink(int(random()));
        zchoosepaper(int(random()));
        zchoosetextmode(between(random, 0, 3));
        // The grid setting is written in each trial, so one left on by an earlier trial does not
        // carry over. It is turned on only with the ROM font, in about a quarter of those trials.
        zchoosegrid(rom && random() % 4 == 0);
        std::string text(size_t(between(random, 0, 12)), ' ');
        // Code 0 is left out because it would end the string early. For the loaded font, codes
        // 128-150 have no glyph.
        for (auto &c : text) c = char(rom ? between(random, 1, 255) : between(random, 1, 150));
        // The start may lie left of or above the target, so that glyphs are cut at the near edges
        // too.
        const int x = between(random, -30, target_width), y = between(random, -14, target_height);

        zprinttext(x, y, rom ? nullptr : loaded, text.c_str());

        text_model expected(target_width, target_height, background);
        int pen = x;
        for (size_t i = 0; i < text.size(); ++i) {
            const int code = static_cast<unsigned char>(text[i]);
            if (rom && ztextgrid) {
                // In grid mode x and y count cells of 8x8 pixels, with columns from 1 and rows
                // from 0. For x = 3 the third character, i = 2, starts at pixel 8 * (3 - 1 + 2) =
                // 32.
                expected.draw(rom_glyph(code), 8 * (x - 1 + int(i)), 8 * y, clip);
            } else if (rom) {
                expected.draw(rom_glyph(code), pen, y, clip);
                pen += 8;
            } else if (code < 128) {
                expected.draw(glyphs.at(code), pen, y, clip);
                pen += int(glyphs.at(code)[0].size());
            }
        }
        const auto &bytes = target.bytes();
        // The four header bytes and the spare last byte are left out, since the model holds pixels
        // only.
        ASSERT_EQ(std::vector<uint8_t>(bytes.begin() + 4, bytes.end() - 1), expected.pixels())
            << "trial " << trial << " mode " << ztextmode << " at " << x << "," << y;
        ASSERT_EQ(bytes.back(), background) << "the spare byte was written";
        // Grid printing leaves ztextx at the starting column. Otherwise it ends just past the last
        // glyph, or at x for an empty string.
        ASSERT_EQ(ztextx, rom && ztextgrid ? x : pen);
    }
}

} // namespace
