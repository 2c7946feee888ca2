// The banked drawing of the 640x480 VESA mode: a full-screen block paste next to memcpy of the
// same 307,200 bytes and to Allegro 4's blit of a 640x480 memory bitmap, a banked line and
// filled box next to the core's line and box in a 640x480 block, and a bank switch through the
// VESA BIOS next to memcpy of the two windows' worth of bytes it moves.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_screen.h"
#include "machine.h"
#include "peers/allegro_blit.h"
#include "zbk.h"

namespace {

constexpr int width = 640, height = 480;
constexpr size_t screen_bytes = size_t(width) * height;

// Mode 101h on a machine with no delivery thread.
void vesa_screen() {
    static const bool set = [] {
        virtual_pc::use_virtual_clock();
        zstartvga();
        zdetectvesa();
        return zsetvesamode(0x101) == 1;
    }();
    if (!set) std::abort();
    zchoosevesaclip(0, 0, width - 1, height - 1);
}

block *screen_sized_block() {
    block *b = zcreateblock(width, height);
    for (size_t i = 0; i < screen_bytes; ++i) block_pixels(b)[i] = uint8_t(i * 7);
    return b;
}

void zpastevesablock_640x480(benchmark::State &state) {
    vesa_screen();
    block *b = screen_sized_block();
    for (auto _ : state) {
        zpastevesablock(0, 0, b, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(screen_bytes));
    zdiscardblock(b);
}
BENCHMARK(zpastevesablock_640x480);

void memcpy_307200_bytes(benchmark::State &state) {
    std::vector<uint8_t> source(screen_bytes, 7), destination(screen_bytes);
    for (auto _ : state) {
        library_memcpy(destination.data(), source.data(), screen_bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(screen_bytes));
}
BENCHMARK(memcpy_307200_bytes);

void allegro_blit_640x480(benchmark::State &state) {
    allegro_bitmaps *bitmaps = make_allegro_bitmaps(width, height);
    if (!bitmaps) {
        state.SkipWithError("Allegro cannot start");
        return;
    }
    for (auto _ : state) {
        blit_allegro_bitmaps(bitmaps);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(screen_bytes));
    free_allegro_bitmaps(bitmaps);
}
BENCHMARK(allegro_blit_640x480);

// The same drawing on the banked screen and in a 640x480 block.
template <typename draw_type> void on_banked_screen(benchmark::State &state, draw_type draw) {
    vesa_screen();
    zpickcolor(9);
    for (auto _ : state) {
        draw(true);
        benchmark::ClobberMemory();
    }
}

template <typename draw_type> void in_block(benchmark::State &state, draw_type draw) {
    vesa_screen();
    block *b = zcreateblock(width, height);
    zselecttarget(b);
    zpickcolor(9);
    for (auto _ : state) {
        draw(false);
        benchmark::ClobberMemory();
    }
    zselectscreen();
    zdiscardblock(b);
}

// The screen's diagonal: one pixel a column through every bank.
void diagonal(bool banked) {
    if (banked) {
        zstrokevesaline(0, 0, width - 1, height - 1);
    } else {
        zstrokeline(0, 0, width - 1, height - 1);
    }
}

// A 400x300 box: 300 rows, some of them split at a window end.
void box(bool banked) {
    if (banked) {
        zfillvesabox(120, 90, 519, 389);
    } else {
        zfillbox(120, 90, 519, 389);
    }
}

void zstrokevesaline_diagonal(benchmark::State &state) {
    on_banked_screen(state, diagonal);
}
BENCHMARK(zstrokevesaline_diagonal);

void zstrokeline_diagonal_in_block(benchmark::State &state) {
    in_block(state, diagonal);
}
BENCHMARK(zstrokeline_diagonal_in_block);

void zfillvesabox_400x300(benchmark::State &state) {
    on_banked_screen(state, box);
}
BENCHMARK(zfillvesabox_400x300);

void zfillbox_400x300_in_block(benchmark::State &state) {
    in_block(state, box);
}
BENCHMARK(zfillbox_400x300_in_block);

// Two banks in turn, as a drawing that crosses a window's end selects them.
void zselectbank_two_banks(benchmark::State &state) {
    vesa_screen();
    int bank = 0;
    for (auto _ : state) {
        bank ^= 1;
        zselectbank(bank);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(zselectbank_two_banks);

void memcpy_two_windows(benchmark::State &state) {
    constexpr size_t window_bytes = 0x10000;
    std::vector<uint8_t> window(window_bytes, 7), banks(2 * window_bytes);
    for (auto _ : state) {
        library_memcpy(banks.data(), window.data(), window_bytes);
        library_memcpy(window.data(), banks.data() + window_bytes, window_bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(memcpy_two_windows);

} // namespace
