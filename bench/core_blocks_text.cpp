// Block pastes (opaque and transparent), area copies and text on the 320x200 screen, each next
// to memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_screen.h"
#include "font_file.h"
#include "machine.h"
#include "peers/allegro_drawing.h"
#include "zbk.h"

namespace {

// A block of the benchmark's size (16x16 for argument 16, else 320x200) with every fourth pixel 0,
// so that the transparent copy takes both of its paths.
block *sized_block(const benchmark::State &state) {
    const bool small = state.range(0) == 16;
    block *b = zcreateblock(small ? 16 : 320, small ? 16 : 200);
    // Pixels 0, 4, 8 and so on are 0. The others cannot wrap to 0, because only multiples of 256
    // do and those are multiples of 4 already: pixel 257 stores 1. So exactly a quarter of the
    // block is 0.
    for (int i = 0; i < b->width * b->height; ++i) block_pixels(b)[i] = i % 4 ? uint8_t(i) : 0;
    return b;
}

// Mode is 0 for the opaque copy and 1 for the transparent one. The block is built before the loop,
// so only the paste is timed.
void paste(benchmark::State &state, int mode) {
    benchmark_screen();
    block *b = sized_block(state);
    for (auto _ : state) {
        zpasteblock(0, 0, b, mode);
        // Makes the compiler assume that memory is read here, so it cannot drop the stores of a
        // pass that the next pass overwrites.
        benchmark::ClobberMemory();
    }
    // Counts the whole block, 256 or 64000 bytes, in transparent mode too, although a quarter of
    // its pixels are 0. It reads the block's size, so it must come before the discard.
    state.SetBytesProcessed(state.iterations() * b->width * b->height);
    zdiscardblock(b);
}

void zpasteblock_opaque(benchmark::State &state) {
    paste(state, 0);
}
BENCHMARK(zpasteblock_opaque)->Arg(16)->Arg(320);

void zpasteblock_transparent(benchmark::State &state) {
    paste(state, 1);
}
BENCHMARK(zpasteblock_transparent)->Arg(16)->Arg(320);

void memcpy_block_rows(benchmark::State &state) {
    uint8_t *bits = benchmark_screen();
    block *b = sized_block(state);
    for (auto _ : state) {
        // The screen advances 320 bytes a row but the block only its own width: row 3 of a 16x16
        // block goes from offset 48 to offset 960.
        for (int row = 0; row < b->height; ++row)
            std::memcpy(bits + row * 320, block_pixels(b) + row * b->width, size_t(b->width));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * b->width * b->height);
    zdiscardblock(b);
}
BENCHMARK(memcpy_block_rows)->Arg(16)->Arg(320);

// The floor of a 16x16 paste: sixteen rows of a copy whose size the compiler knows.
void fixed_size_copy_16x16(benchmark::State &state) {
    uint8_t *bits = benchmark_screen();
    std::vector<uint8_t> source(16 * 16, 9);
    for (auto _ : state) {
        for (int row = 0; row < 16; ++row) std::memcpy(bits + row * 320, &source[row * 16], 16);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 16 * 16);
}
BENCHMARK(fixed_size_copy_16x16);

// Allegro 4's blit and draw_sprite of a 16x16 or 320x200 bitmap (every fourth pixel 0) onto a
// 320x200 memory bitmap.
void allegro_paste(benchmark::State &state, bool transparent) {
    const int size = static_cast<int>(state.range(0));
    allegro_surface *screen = make_allegro_surface(320, 200);
    // The height follows from the width: 16 gives 16 and 320 gives 200, the same sizes as
    // sized_block.
    allegro_surface *image = make_allegro_surface(size, size == 16 ? 16 : 200, 4);
    if (!screen || !image) return state.SkipWithError("Allegro did not start");
    for (auto _ : state) {
        if (transparent) {
            allegro_draw_sprite(image, screen, 0, 0);
        } else {
            allegro_blit(image, screen, 0, 0);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * size * (size == 16 ? 16 : 200));
    free_allegro_surface(image);
    free_allegro_surface(screen);
}

void allegro_blit_block(benchmark::State &state) {
    allegro_paste(state, false);
}
BENCHMARK(allegro_blit_block)->Arg(16)->Arg(320);

void allegro_draw_sprite_block(benchmark::State &state) {
    allegro_paste(state, true);
}
BENCHMARK(allegro_draw_sprite_block)->Arg(16)->Arg(320);

void zcopyregion_block_to_screen(benchmark::State &state) {
    benchmark_screen();
    block *b = zcreateblock(320, 200);
    for (auto _ : state) {
        // The corners are inclusive, so 0 to 319 by 0 to 199 is 64000 pixels. The null in the
        // destination's place stands for the screen.
        zcopyregion(0, 0, 319, 199, b, 0, 0, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 320 * 200);
    zdiscardblock(b);
}
BENCHMARK(zcopyregion_block_to_screen);

void memcpy_screen(benchmark::State &state) {
    uint8_t *bits = benchmark_screen();
    std::vector<uint8_t> source(320 * 200, 5);
    for (auto _ : state) {
        std::memcpy(bits, source.data(), source.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 320 * 200);
}
BENCHMARK(memcpy_screen);

// A loaded font of 8x8 glyphs, each a different pattern.
const font *loaded_font() {
    // Built on the first call and kept until the program ends, so the pointer returned below stays
    // valid and callers must not free it.
    static const std::vector<uint8_t> bytes = [] {
        std::map<int, glyph_rows> glyphs;
        for (int code = 0; code < 128; ++code) {
            glyph_rows rows;
            for (int row = 0; row < 8; ++row) {
                std::string line;
                // Each pixel shows one of the code's seven bits, number (row + column) % 7. Row 0
                // alone shows all seven, so no two codes look alike. Code 65 has bits 0 and 6 set,
                // which makes row 0 "#.....##" and row 1 ".....##.".
                for (int column = 0; column < 8; ++column)
                    line += (code >> ((row + column) % 7)) & 1 ? '#' : '.';
                rows.push_back(line);
            }
            glyphs[code] = rows;
        }
        return build_font_file(glyphs);
    }();
    return reinterpret_cast<const font *>(bytes.data());
}

// Forty characters of 8 pixels fill the 320-pixel row exactly; the byte counts below rely on that
// length.
const std::string forty_characters = "The quick brown fox jumps over a lazy do";

void text_line(benchmark::State &state, const font *f) {
    benchmark_screen();
    zchooseink(15);
    zchoosepaper(1);
    zchoosetextmode(2);
    for (auto _ : state) {
        zprinttext(0, 100, f, forty_characters.c_str());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 40 * 8 * 8);
}

void zprinttext_rom_font(benchmark::State &state) {
    text_line(state, nullptr);
}
BENCHMARK(zprinttext_rom_font);

void zprinttext_loaded_font(benchmark::State &state) {
    // The font is built while the argument is evaluated, before text_line starts its timed loop.
    text_line(state, loaded_font());
}
BENCHMARK(zprinttext_loaded_font);

// The same line in Allegro 4's built-in 8x8 font, ink on paper.
void allegro_textout_ex(benchmark::State &state) {
    allegro_surface *screen = make_allegro_surface(320, 200);
    if (!screen) return state.SkipWithError("Allegro did not start");
    for (auto _ : state) {
        allegro_text(screen, forty_characters.c_str(), 0, 100, 15, 1);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 40 * 8 * 8);
    free_allegro_surface(screen);
}
BENCHMARK(allegro_textout_ex);

// The eight screen rows that a line of 40 characters covers.
void memcpy_text_rows(benchmark::State &state) {
    uint8_t *bits = benchmark_screen();
    std::vector<uint8_t> source(320 * 8, 7);
    for (auto _ : state) {
        // Row 100 starts at byte 32000. The 2560 bytes equal 40 glyphs of 64 pixels, so the rates
        // compare directly.
        std::memcpy(bits + 100 * 320, source.data(), source.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 40 * 8 * 8);
}
BENCHMARK(memcpy_text_rows);

} // namespace
