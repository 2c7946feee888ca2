// The core's fills, boxes, lines, spans and area copy on the 320x200 screen, each next to the
// plain memory operation on the same bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench_screen.h"
#include "machine.h"
#include "peers/allegro_drawing.h"
#include "zbk.h"

namespace {

// One byte per pixel, 64000 in all. The full-screen benchmarks use it both as the length of the
// operation and as the bytes credited to each pass, so their rates can be compared.
constexpr int screen_bytes = 320 * 200;

void zfilltarget_screen(benchmark::State &state) {
    benchmark_screen();
    uint8_t colour = 0;
    for (auto _ : state) {
        // Each pass writes another value than the one before; the 8-bit counter wraps from 255 to
        // 0.
        zfilltarget(++colour);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * screen_bytes);
}
BENCHMARK(zfilltarget_screen);

void memset_screen(benchmark::State &state) {
    uint8_t *bits = benchmark_screen();
    uint8_t colour = 0;
    for (auto _ : state) {
        // The call goes through a volatile pointer, which is loaded anew each time, so the
        // compiler cannot replace it with inline stores.
        library_memset(bits, ++colour, screen_bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * screen_bytes);
}
BENCHMARK(memset_screen);

void allegro_clear_to_color(benchmark::State &state) {
    allegro_surface *screen = make_allegro_surface(320, 200);
    if (!screen) return state.SkipWithError("Allegro did not start");
    uint8_t colour = 0;
    for (auto _ : state) {
        allegro_fill(screen, ++colour);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * screen_bytes);
    free_allegro_surface(screen);
}
BENCHMARK(allegro_clear_to_color);

// Square boxes of the given side, top-left at (10, 0).
void zfillbox_square(benchmark::State &state) {
    benchmark_screen();
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Both corners are inclusive, hence the 9 and the -1: side 8 covers columns 10 to 17 and
        // rows 0 to 7, 64 pixels. The largest registered side, 190, ends at column 199 and row
        // 189, still on the screen.
        zfillbox(10, 0, 9 + side, side - 1);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * side * side);
}
BENCHMARK(zfillbox_square)->Arg(8)->Arg(32)->Arg(190);

void memset_square_rows(benchmark::State &state) {
    uint8_t *bits = benchmark_screen();
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Fills the same box as zfillbox_square, one call per row, because the rows of a box
        // narrower than the screen do not adjoin in memory.
        for (int y = 0; y < side; ++y) library_memset(bits + y * 320 + 10, zcolor, side);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * side * side);
}
BENCHMARK(memset_square_rows)->Arg(8)->Arg(32)->Arg(190);

// The 200-pixel diagonal, clip-tested per pixel by zstrokeline and unclipped by zquickline.
void zstrokeline_diagonal(benchmark::State &state) {
    benchmark_screen();
    for (auto _ : state) {
        zstrokeline(0, 0, 199, 199);
        benchmark::ClobberMemory();
    }
    // Lines are counted in pixels as items, not bytes. Columns 0 to 199 inclusive make 200.
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(zstrokeline_diagonal);

void zquickline_diagonal(benchmark::State &state) {
    benchmark_screen();
    for (auto _ : state) {
        zquickline(0, 0, 199, 199);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(zquickline_diagonal);

void store_diagonal_bytes(benchmark::State &state) {
    uint8_t *bits = benchmark_screen();
    for (auto _ : state) {
        // A step of 321 bytes is one row down and one column right. The last store, at 199 * 321 =
        // 63879, is row 199, column 199.
        for (int i = 0; i < 200; ++i) bits[i * 321] = zcolor;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(store_diagonal_bytes);

// A 130-pixel line through the clipped line routine: inside the screen (argument 0), or from 70
// pixels left of the screen so that only its last 60 pixels are drawn (argument 1).
struct line_ends {
    int x1, y1, x2, y2;
};
// Both lines have the same slope and span 130 columns and 61 rows, so only the clipping differs.
// From -70 to 59, columns 0 to 59 are visible, which gives the 60 drawn pixels.
line_ends line_130(const benchmark::State &state) {
    return state.range(0) == 0 ? line_ends{10, 20, 139, 80} : line_ends{-70, 20, 59, 80};
}

void zstrokeline_130(benchmark::State &state) {
    benchmark_screen();
    const line_ends line = line_130(state);
    for (auto _ : state) {
        zstrokeline(line.x1, line.y1, line.x2, line.y2);
        benchmark::ClobberMemory();
    }
    // Credits 130 points for both arguments, so the rate for argument 1 is per point of the whole
    // line and not per pixel drawn.
    state.SetItemsProcessed(state.iterations() * 130);
}
BENCHMARK(zstrokeline_130)->Arg(0)->Arg(1);

void store_130_bytes(benchmark::State &state) {
    uint8_t *bits = benchmark_screen();
    for (auto _ : state) {
        // Follows the diagonal and not the slope of line_130; what matches is the number of
        // single-byte stores, each on a new row.
        for (int i = 0; i < 130; ++i) bits[i * 321] = zcolor;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 130);
}
BENCHMARK(store_130_bytes);

void allegro_line_130(benchmark::State &state) {
    allegro_surface *screen = make_allegro_surface(320, 200);
    if (!screen) return state.SkipWithError("Allegro did not start");
    const line_ends line = line_130(state);
    for (auto _ : state) {
        allegro_line(screen, line.x1, line.y1, line.x2, line.y2, 7);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 130);
    free_allegro_surface(screen);
}
BENCHMARK(allegro_line_130)->Arg(0)->Arg(1);

void zquickline_row(benchmark::State &state) {
    benchmark_screen();
    for (auto _ : state) {
        zquickline(0, 100, 319, 100);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 320);
}
BENCHMARK(zquickline_row);

// Spans over every row, as the polygon fill issues them.
void zstrokespan_rows(benchmark::State &state) {
    benchmark_screen();
    for (auto _ : state) {
        // The ends cross on the way down: row 0 runs from 319 to 0, row 159 from 160 to 159, and
        // row 160 from 159 to 160. The routine thus gets its ends in descending order for 160 rows
        // and in ascending order for the last 40.
        for (int y = 0; y < 200; ++y) zstrokespan(319 - y, y, y);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(zstrokespan_rows);

void memset_span_rows(benchmark::State &state) {
    uint8_t *bits = benchmark_screen();
    for (auto _ : state) {
        for (int y = 0; y < 200; ++y) {
            // Puts the crossing ends in order, since memset needs the left one and a positive
            // length. Row 199 gives 120 and 199, a span of 80 bytes.
            const int left = std::min(y, 319 - y), right = std::max(y, 319 - y);
            library_memset(bits + y * 320 + left, zcolor, static_cast<size_t>(right - left + 1));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(memset_span_rows);

// The whole screen into a 320x200 block.
void zcopyregion_screen_to_block(benchmark::State &state) {
    benchmark_screen();
    // The block is laid out by hand in a vector, with the header in front of the pixels. The
    // vector owns the memory, so destination must not go to zdiscardblock.
    std::vector<uint8_t> storage(4 + screen_bytes + 1);
    const block header{320, 200};
    std::memcpy(storage.data(), &header, sizeof header);
    auto *destination = reinterpret_cast<block *>(storage.data());
    for (auto _ : state) {
        // Here the null takes the source's place and stands for the screen.
        zcopyregion(0, 0, 319, 199, nullptr, 0, 0, destination);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * screen_bytes);
}
BENCHMARK(zcopyregion_screen_to_block);

void memcpy_screen_to_buffer(benchmark::State &state) {
    uint8_t *bits = benchmark_screen();
    std::vector<uint8_t> buffer(screen_bytes);
    for (auto _ : state) {
        library_memcpy(buffer.data(), bits, screen_bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * screen_bytes);
}
BENCHMARK(memcpy_screen_to_buffer);

} // namespace
