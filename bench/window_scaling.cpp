// The window's picture scaled on the CPU to its place, per presented frame: each mode into the
// window it opens at on a 1280x1024 desktop (and 320x200 into a 1600x1200 one at 5x6).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "sdl/picture_scaling.h"
#include "sdl/screen_layout.h"

namespace {

void scale_into_window(benchmark::State &state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const int window_width = int(state.range(2)), window_height = int(state.range(3));
    virtual_pc::screen_image picture{width, height,
                                     std::vector<uint8_t>(size_t(width) * height * 3)};
    for (size_t i = 0; i < picture.rgb.size(); ++i) picture.rgb[i] = uint8_t(i * 2654435761u >> 24);
    const frontend::screen_scaling scaling = frontend::scale_picture(
        width, height, window_width, window_height, frontend::pixel_shape::four_by_three);
    std::vector<uint32_t> pixels(size_t(scaling.picture.width) * scaling.picture.height);
    for (auto _ : state) {
        frontend::scale_picture_into(picture, scaling, pixels.data(), scaling.picture.width * 4);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(pixels.size()));
}
BENCHMARK(scale_into_window)
    ->ArgNames({"width", "height", "window_width", "window_height"})
    ->Args({320, 200, 960, 720})   // filtered down the screen
    ->Args({320, 200, 1600, 1200}) // 5x6, unfiltered
    ->Args({720, 400, 960, 720})   // 80x25 text, filtered both ways
    ->Args({640, 480, 1280, 960})  // 2x, unfiltered
    ->Args({1024, 768, 1024, 768});

} // namespace
