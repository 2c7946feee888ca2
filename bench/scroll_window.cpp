// A full redraw of a 320x192 scrolling window of 16x16 tiles, with and without an overlay layer,
// next to memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "machine.h"
#include "peers/allegro_drawing.h"
#include "zbk.h"

namespace {

constexpr int tile_size = 16;
constexpr int window_columns = 20; // 320 pixels
constexpr int window_rows = 12;    // 192 pixels
constexpr int map_columns = 64;
constexpr int map_rows = 64;
constexpr int window_bytes = window_columns * tile_size * window_rows * tile_size;

struct tile_images {
    std::array<block *, 256> table{};
    // Tiles 0-63; with `holes`, every fourth pixel is colour 0 so that the overlay shows the
    // layer below there.
    explicit tile_images(bool holes) {
        for (int tile = 0; tile < 64; ++tile) {
            block *image = zcreateblock(tile_size, tile_size);
            for (int i = 0; i < tile_size * tile_size; ++i)
                block_pixels(image)[i] = holes && i % 4 == 0 ? 0 : uint8_t(1 + (tile + i) % 255);
            table[size_t(tile)] = image;
        }
    }
};

void append_word(std::vector<uint8_t> &bytes, int value) {
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}

// Fetches a 64x64 map into the slot from a file written for it; `holes` puts the overlay's
// hole tile 0 in every fifth cell.
void fetch_map(int slot, bool holes) {
    std::vector<uint8_t> bytes;
    append_word(bytes, 0x230F);
    append_word(bytes, map_columns);
    append_word(bytes, map_rows);
    for (int cell = 0; cell < map_columns * map_rows; ++cell)
        append_word(bytes, holes && cell % 5 == 0 ? 0 : 1 + cell % 63);
    bytes.resize(bytes.size() + 512 + 2, 0); // table and no objects
    const std::string path = "/tmp/zbk_bench_map_" + std::to_string(getpid()) + ".zmp";
    FILE *file = fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    std::vector<int16_t> table(256);
    zfetchmap(slot, path.c_str(), table.data(), nullptr, 0);
    std::remove(path.c_str());
}

// Slot 0: an opaque window; slot 1: an overlay on it. Both stand at an unaligned world position,
// so that every pan draws the partly visible cells at all four edges too (21 x 13 tiles).
// They stay until the program ends.
void set_up_windows() {
    static const bool ready = [] {
        virtual_pc::use_virtual_clock(); // no delivery thread during the measurements
        static const tile_images ground(false), layer(true);
        zopenwindow(0, 0, -1, window_columns, window_rows, ground.table.data());
        fetch_map(0, false);
        zopenwindow(1, 1, 0, window_columns, window_rows, layer.table.data());
        fetch_map(1, true);
        zpanwindow(0, 37, 21);
        zpanwindow(1, 45, 9);
        return true;
    }();
    benchmark::DoNotOptimize(ready);
}

void zpanwindow_redraw(benchmark::State &state) {
    set_up_windows();
    for (auto _ : state) {
        zpanwindow(0, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * window_bytes);
}
BENCHMARK(zpanwindow_redraw);

void zpanwindow_redraw_with_overlay(benchmark::State &state) {
    set_up_windows();
    for (auto _ : state) {
        zpanwindow(0, 0, 0);
        zpanwindow(1, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * window_bytes);
}
BENCHMARK(zpanwindow_redraw_with_overlay);

void memcpy_window(benchmark::State &state) {
    set_up_windows();
    const std::vector<uint8_t> source(block_pixels(zslotbuffer[0]),
                                      block_pixels(zslotbuffer[0]) + window_bytes);
    for (auto _ : state) {
        std::memcpy(block_pixels(zslotbuffer[0]), source.data(), window_bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * window_bytes);
}
BENCHMARK(memcpy_window);

// Allegro 4 drawing the same 21 x 13 cells at the same unaligned offset into a 320x192 memory
// bitmap: 273 blits of 16x16 tiles, clipped at the edges.
void allegro_tile_blits(benchmark::State &state) {
    allegro_surface *window =
        make_allegro_surface(window_columns * tile_size, window_rows * tile_size);
    std::vector<allegro_surface *> tiles;
    for (int tile = 0; tile < 64; ++tile)
        tiles.push_back(make_allegro_surface(tile_size, tile_size));
    if (!window || !tiles.back()) return state.SkipWithError("Allegro did not start");
    for (auto _ : state) {
        for (int row = 0; row <= window_rows; ++row)
            for (int column = 0; column <= window_columns; ++column)
                allegro_blit(tiles[size_t((row * map_columns + column) % 64)], window,
                             column * tile_size - 5, row * tile_size - 5);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * window_bytes);
    for (allegro_surface *tile : tiles) free_allegro_surface(tile);
    free_allegro_surface(window);
}
BENCHMARK(allegro_tile_blits);

} // namespace
