/*
 * Draws characters and strings into small canvases and compares the pixels with those a model
 * computes from the glyph pictures. A null font stands for the ROM font; the other font is built,
 * written to a scratch directory and loaded anew for each test. Ink, paper, mode, grid and text
 * position are globals, so the fixture sets the first four before each test. A newly built canvas
 * becomes the drawing target.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "canvas.h"
#include "font_file.h"
#include "scratch_files.h"
#include "text_model.h"

namespace {

constexpr uint8_t background = 0x20, ink = 0x0F, paper = 0x01;

// Glyphs of different widths: one byte a row, two bytes and three bytes, and a tall one.
const std::map<int, glyph_rows> test_glyphs = {
    {'A', {"..#..", ".#.#.", "#...#", "#####", "#...#", "#...#", "##..."}},
    {'W', {"#.........#", "#....#....#", ".#..#.#..#.", "..##...##.."}},
    {'L', {"#...................", "#...................", "###################."}},
    {'i', {"#.", "..", "#.", "#.", "#.", "#.", "#.", "#.", "##"}},
};

// Leaves out the four bytes before the pixels and the spare byte after them, which
// expect_char_as_modelled checks on its own.
std::vector<uint8_t> target_pixels(const canvas &target) {
    const auto &bytes = target.bytes();
    return {bytes.begin() + 4, bytes.end() - 1};
}

class text_drawing : public testing::Test {
  protected:
    void SetUp() override {
        virtual_pc::use_virtual_clock();
        const std::string path = files.write("TEST.ZFN", build_font_file(test_glyphs));
        loaded = zfetchfont(path.c_str());
        ASSERT_NE(loaded, nullptr);
        zchooseink(ink);
        zchoosepaper(paper);
        zchoosetextmode(2);
        zchoosegrid(0);
    }
    void TearDown() override { zdiscardfont(loaded); }

    // Draws one character with each font in every text mode and under several clips, and
    // compares the whole target with the model.
    void expect_char_as_modelled(int code, const font *f, const glyph_rows &picture) {
        // On the 64 by 40 canvas these are: inside, over the left edge, over the left and top
        // edges, at the bottom right corner, a clip of 4 by 3 pixels, a clip whose right and
        // bottom lie before its left and top, and two places wholly outside. At x -30 even the
        // 20-pixel L ends at -11.
        const struct {
            int x, y;
            clip_rectangle clip;
        } placements[] = {
            {20, 10, {0, 0, 63, 39}}, {-3, 0, {0, 0, 63, 39}},  {-3, -5, {0, 0, 63, 39}},
            {60, 36, {0, 0, 63, 39}}, {9, 9, {10, 10, 13, 12}}, {10, 10, {20, 20, 5, 5}},
            {-30, 5, {0, 0, 63, 39}}, {5, 45, {0, 0, 63, 39}},
        };
        for (int mode : {0, 1, 2, 7}) {
            for (const auto &p : placements) {
                canvas target(64, 40, background);
                zchooseclip(p.clip.left, p.clip.top, p.clip.right, p.clip.bottom);
                zchoosetextmode(mode);
                const int advance = zprintchar(code, p.x, p.y, f);
                text_model expected(64, 40, background);
                expected.draw(picture, p.x, p.y, p.clip);
                EXPECT_EQ(target_pixels(target), expected.pixels())
                    << "code " << code << " mode " << mode << " at " << p.x << "," << p.y;
                // The advance is the glyph's full width in every placement, even where the clip
                // lets no pixel through.
                EXPECT_EQ(advance, int(picture[0].size()));
                EXPECT_EQ(target.bytes().back(), background) << "spare byte written";
            }
        }
    }

    scratch_directory files;
    font *loaded = nullptr;
};

TEST_F(text_drawing, rom_font_characters_follow_the_pixel_rule_and_the_clip) {
    // A font of blank glyphs would pass without this, since the expected picture comes from
    // rom_glyph and would be blank too.
    ASSERT_NE(rom_glyph('F'), rom_glyph(' ')) << "the ROM font has no glyph for F";
    for (int code : {int('F'), int('g'), 0xC9})
        expect_char_as_modelled(code, nullptr, rom_glyph(code));
}

TEST_F(text_drawing, loaded_font_characters_follow_the_pixel_rule_and_the_clip) {
    for (const auto &[code, picture] : test_glyphs) expect_char_as_modelled(code, loaded, picture);
}

TEST_F(text_drawing, codes_without_a_glyph_draw_nothing_and_advance_nothing) {
    canvas target(16, 16, background);
    EXPECT_EQ(zprintchar(200, 0, 0, loaded), 0);
    EXPECT_EQ(zprintchar(128, 0, 0, loaded), 0);
    EXPECT_EQ(zprintchar(256, 0, 0, nullptr), 0);
    EXPECT_EQ(zprintchar(-1, 0, 0, nullptr), 0);
    EXPECT_TRUE(target.drawn().empty());
    // The literal is split because a hex escape takes in every hex digit after it, so the second A
    // would join the C8. Code 0xC8 is 200 and adds no width: 5 + 0 + 5 = 10.
    EXPECT_EQ(zmeasuretextwidth("A\xC8"
                                "A",
                                loaded),
              10);
}

TEST_F(text_drawing, string_of_41_rom_characters_fills_320_columns_and_advances_past_them) {
    canvas target(320, 8, background);
    const std::string text(41, 'F');
    // The last character starts at column 320, just past the canvas, and still counts: the
    // position ends at 41 * 8 = 328.
    EXPECT_EQ(zprinttext(0, 0, nullptr, text.c_str()), 41);
    EXPECT_EQ(ztextx, 328);
    text_model expected(320, 8, background);
    for (int i = 0; i < 41; ++i) expected.draw(rom_glyph('F'), 8 * i, 0, {0, 0, 319, 7});
    EXPECT_EQ(target_pixels(target), expected.pixels());
}

TEST_F(text_drawing, string_with_a_loaded_font_advances_by_each_glyph_width) {
    canvas target(80, 12, background);
    EXPECT_EQ(zprinttext(3, 1, loaded, "AWiL"), 4);
    EXPECT_EQ(ztextx, 3 + 5 + 11 + 2 + 20);
    text_model expected(80, 12, background);
    int x = 3;
    for (int code : {'A', 'W', 'i', 'L'}) {
        expected.draw(test_glyphs.at(code), x, 1, {0, 0, 79, 11});
        x += int(test_glyphs.at(code)[0].size());
    }
    EXPECT_EQ(target_pixels(target), expected.pixels());
}

TEST_F(text_drawing, grid_places_rom_characters_in_cells_and_leaves_loaded_fonts_alone) {
    canvas target(64, 40, background);
    // The setter turns 5 into 1, so ztextgrid is a flag and not a cell size. With it set, (1, 2)
    // puts F at pixel (0, 16) and g 8 pixels to its right, and ztextx ends at 1.
    zchoosegrid(5);
    EXPECT_EQ(ztextgrid, 1);
    EXPECT_EQ(zprinttext(1, 2, nullptr, "Fg"), 2);
    EXPECT_EQ(ztextx, 1);
    text_model expected(64, 40, background);
    expected.draw(rom_glyph('F'), 0, 16, {0, 0, 63, 39});
    expected.draw(rom_glyph('g'), 8, 16, {0, 0, 63, 39});
    EXPECT_EQ(target_pixels(target), expected.pixels());

    // The grid is still on, yet the loaded font takes (1, 2) as pixels and its 5-pixel A moves
    // ztextx from 1 to 6.
    canvas again(64, 40, background);
    zprinttext(1, 2, loaded, "A");
    text_model unaffected(64, 40, background);
    unaffected.draw(test_glyphs.at('A'), 1, 2, {0, 0, 63, 39});
    EXPECT_EQ(target_pixels(again), unaffected.pixels());
    EXPECT_EQ(ztextx, 6);
}

TEST_F(text_drawing, measured_size_is_the_box_that_mode_2_paints) {
    for (const font *f : {static_cast<const font *>(nullptr), static_cast<const font *>(loaded)}) {
        for (const char *text : {"A", "AW", "iLA", "WWW"}) {
            canvas target(100, 20, background);
            // Mode 2 comes from SetUp and paints the paper too, so the outermost drawn pixels mark
            // the whole box. For iLA in the loaded font that is 2 + 20 + 5 = 27 wide and 9 high,
            // the height of the i.
            zprinttext(0, 0, f, text);
            int right = -1, bottom = -1;
            for (auto [x, y] : target.drawn())
                right = std::max(right, x), bottom = std::max(bottom, y);
            EXPECT_EQ(zmeasuretextwidth(text, f), right + 1) << text;
            EXPECT_EQ(zmeasuretextheight(text, f), bottom + 1) << text;
        }
    }
    EXPECT_EQ(zmeasuretextheight("", nullptr), 8);
    EXPECT_EQ(zmeasuretextheight("", loaded), 0);
    EXPECT_EQ(zmeasuretextwidth("", loaded), 0);
}

TEST_F(text_drawing, formatted_text_draws_what_the_format_gives) {
    canvas formatted(200, 8, background), plain(200, 8, background);
    // Both canvases exist by now, so each has to be selected by hand before its text is drawn.
    zselecttarget(formatted.as_block());
    EXPECT_EQ(zdrawformatted(2, 0, nullptr, "%d-%s-%03x", 42, "ok", 10), 9);
    zselecttarget(plain.as_block());
    zprinttext(2, 0, nullptr, "42-ok-00a");
    EXPECT_EQ(formatted.bytes(), plain.bytes());
}

TEST_F(text_drawing, formatted_text_longer_than_its_buffer_is_cut_at_251_characters) {
    canvas target(16, 8, background);
    const std::string long_text(600, 'x');
    // The result counts the characters kept, not the 600 that the format yields.
    EXPECT_EQ(zdrawformatted(0, 0, nullptr, "%s", long_text.c_str()), 251);
    EXPECT_EQ(ztextx, 251 * 8);
}

TEST_F(text_drawing, colour_and_mode_setters_store_what_the_routines_use) {
    // Colours are cut to a byte, 300 - 256 = 44, while the mode below is stored as given.
    zchooseink(300);
    EXPECT_EQ(ztextink, 44);
    zchoosepaper(-1);
    EXPECT_EQ(ztextpaper, 255);
    zchoosetextmode(9);
    EXPECT_EQ(ztextmode, 9);
    zchoosegrid(0);
    EXPECT_EQ(ztextgrid, 0);
    zshapecursor(6, 7);
    EXPECT_EQ(zcursortop, 6);
    EXPECT_EQ(zcursorbottom, 7);
}

TEST_F(text_drawing, cursor_blink_leaves_the_target_as_it_found_it) {
    canvas target(40, 20, background);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) target.at(x, y) = uint8_t(x * 7 + y);
    const std::vector<uint8_t> before = target.bytes();
    zpickcolor(0xFE);
    zshapecursor(6, 7);
    for (auto [x, y] : {std::pair{4, 3}, std::pair{35, 14}, std::pair{0, 0}}) {
        ztextx = int16_t(x), ztexty = int16_t(y);
        zblinkcursor();
        EXPECT_EQ(target.bytes(), before) << x << "," << y;
    }
}

TEST_F(text_drawing, cursor_blink_leaves_a_waiting_key_for_the_caller) {
    canvas target(16, 16, background);
    ASSERT_TRUE(virtual_pc::type_character('k'));
    // A tenth of a second of timer input lets the typed key arrive before the blink, which may
    // notice it but must not take it.
    virtual_pc::advance_clock(virtual_pc::pit_input_hz / 10);
    zblinkdelay = 50;
    ztextx = 2, ztexty = 2;
    zblinkcursor();
    ASSERT_TRUE(kbhit());
    EXPECT_EQ(getch(), 'k');
}

} // namespace
