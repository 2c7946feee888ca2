// Loading a 640x480 8-bit PCX and BMP picture, each next to Allegro 4's load_pcx and load_bmp of
// the same file. The files lie in /dev/shm (or the temporary directory), so every load reads
// from memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "machine.h"
#include "zbk.h"

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>

namespace {

constexpr int width = 640, height = 480;

std::string picture_path(const char *extension) {
    const std::filesystem::path directory = std::filesystem::is_directory("/dev/shm")
                                                ? "/dev/shm"
                                                : std::filesystem::temp_directory_path();
    // The process id keeps the files of two simultaneous runs apart.
    return (directory / ("zbk-bench-" + std::to_string(getpid()) + extension)).string();
}

// A picture as a paint program would hold it: a sky of wide gradient bands, a ground of short
// runs and a strip of noise.
block *test_picture(uint8_t *p) {
    block *b = zcreateblock(width, height);
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Unsigned arithmetic wraps, and the fixed start gives the same picture on every run.
            // The generator advances at every pixel, though only the last 80 rows use it.
            noise = noise * 1103515245 + 12345;
            // The sky takes values 16 to 40, each filling 8 whole rows. The ground takes 64 to 95
            // in runs of 5 pixels: x 12, y 300 gives 64 + (2 + 100) % 32 = 70. Long, short and
            // hardly any runs thus all exercise PCX's run-length coding.
            const int value = y < 200   ? 16 + y / 8
                              : y < 400 ? 64 + (x / 5 + y / 3) % 32
                                        : int(noise >> 24);
            block_pixels(b)[y * width + x] = uint8_t(value);
        }
    }
    // The remainder keeps each colour component within 0 to 63, the range of the VGA DAC.
    for (int i = 0; i < 768; ++i) p[i] = uint8_t(i * 7 % 64);
    return b;
}

// Writes both files when constructed and removes them when destroyed. The picture stays in memory
// as the reference for require_same.
struct picture_files {
    std::string pcx = picture_path(".pcx"), bmp = picture_path(".bmp");
    block *picture = nullptr;
    picture_files() {
        virtual_pc::use_virtual_clock();
        uint8_t p[768];
        picture = test_picture(p);
        if (zstorepcx(pcx.c_str(), picture, p) != 0 || zstorebmp(bmp.c_str(), picture, p) != 0) {
            fprintf(stderr, "cannot write the benchmark pictures\n");
            exit(1);
        }
        install_allegro(SYSTEM_NONE, &errno, atexit);
        // With 8-bit depth and no conversion, Allegro's loaders keep the palette indexes, which
        // require_same can compare byte for byte.
        set_color_depth(8);
        set_color_conversion(COLORCONV_NONE);
    }
    ~picture_files() {
        std::remove(pcx.c_str());
        std::remove(bmp.c_str());
    }
};

// The files are made on the first call, which the benchmarks make while passing a path, so before
// any timing.
const picture_files &files() {
    static const picture_files made;
    return made;
}

// Both readers must give the picture that was written, or the comparison means nothing.
void require_same(benchmark::State &state, const uint8_t *pixels, long pitch) {
    const block *b = files().picture;
    for (int y = 0; y < height; ++y) {
        // Compares only the 640 visible bytes of a row; pitch is the reader's own distance between
        // rows.
        if (memcmp(pixels + y * pitch, block_pixels(b) + y * width, width) != 0) {
            state.SkipWithError("the picture read differs from the one written");
            return;
        }
    }
}

void zbk_load(benchmark::State &state, block *(*fetch)(const char *, uint8_t *),
              const std::string &path) {
    uint8_t p[768];
    block *first = fetch(path.c_str(), p);
    if (first) require_same(state, block_pixels(first), width);
    // The checked load is untimed and also warms up the reader. It must be released after the
    // comparison, which reads its pixels.
    zdiscardblock(first);
    for (auto _ : state) {
        block *b = fetch(path.c_str(), p);
        benchmark::DoNotOptimize(b);
        // Releasing the picture is part of the timed pass, as it is in allegro_load.
        zdiscardblock(b);
    }
    state.SetItemsProcessed(state.iterations() * width * height);
}

void allegro_load(benchmark::State &state, BITMAP *(*load)(const char *, RGB *),
                  const std::string &path) {
    PALETTE p;
    BITMAP *first = load(path.c_str(), p);
    // The distance between the first two row pointers gives the bitmap's pitch.
    if (first) require_same(state, first->line[0], first->line[1] - first->line[0]);
    destroy_bitmap(first);
    for (auto _ : state) {
        BITMAP *b = load(path.c_str(), p);
        benchmark::DoNotOptimize(b);
        destroy_bitmap(b);
    }
    state.SetItemsProcessed(state.iterations() * width * height);
}

void zfetchpcx_640x480(benchmark::State &state) {
    zbk_load(state, zfetchpcx, files().pcx);
}
BENCHMARK(zfetchpcx_640x480);

void allegro_load_pcx_640x480(benchmark::State &state) {
    allegro_load(state, load_pcx, files().pcx);
}
BENCHMARK(allegro_load_pcx_640x480);

void zfetchbmp_640x480(benchmark::State &state) {
    zbk_load(state, zfetchbmp, files().bmp);
}
BENCHMARK(zfetchbmp_640x480);

void allegro_load_bmp_640x480(benchmark::State &state) {
    allegro_load(state, load_bmp, files().bmp);
}
BENCHMARK(allegro_load_bmp_640x480);

} // namespace
