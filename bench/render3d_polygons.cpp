// Flat and Gouraud-shaded fills of a small (about 40 pixels across) and a full-screen triangle
// (larger than the screen, clipped at its edges) on a 320x200 block, next to Allegro 4's
// polygon() and triangle3d(POLYTYPE_GCOL) on the same triangles in a 320x200 memory bitmap, and
// to memset and the box fill of the whole block.
#include <benchmark/benchmark.h>

#include "bench_screen.h"
#include "peers/allegro_polygons.h"
#include "zbk.h"

namespace {

struct triangle {
    peer_point points[3];
    int pixels; // the area, for the rate
};
const triangle small{{{140, 80, 20}, {180, 92, 60}, {152, 121, 100}}, 820};
const triangle full_screen{{{-10, -10, 10}, {700, -10, 200}, {-10, 450, 120}}, 320 * 200};

constexpr size_t block_bytes = 320 * 200;

// A 320x200 block as the drawing target, with polygon tables for its rows.
block *polygon_target() {
    static block *const target = [] {
        benchmark_screen();
        block *b = zcreateblock(320, 200);
        zselecttarget(b);
        zreservepoly(200);
        return b;
    }();
    zselecttarget(target);
    return target;
}

void polypoints_of(const triangle &shape, polypoint (&points)[3]) {
    for (int i = 0; i < 3; ++i)
        points[i] = {int16_t(shape.points[i].x), int16_t(shape.points[i].y),
                     int16_t(shape.points[i].colour), 0};
}

void memset_block(benchmark::State &state) {
    uint8_t *bits = block_pixels(polygon_target());
    int colour = 0;
    for (auto _ : state) {
        library_memset(bits, ++colour, block_bytes);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(block_bytes));
}
BENCHMARK(memset_block);

void zfillbox_block(benchmark::State &state) {
    polygon_target();
    zpickcolor(7);
    for (auto _ : state) {
        zfillbox(0, 0, 319, 199);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(block_bytes));
}
BENCHMARK(zfillbox_block);

void zpaintpoly_triangle(benchmark::State &state, const triangle &shape) {
    polygon_target();
    polypoint points[3];
    polypoints_of(shape, points);
    zpickcolor(7);
    for (auto _ : state) {
        zpaintpoly(points, 3, 0, 0, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * shape.pixels);
}
BENCHMARK_CAPTURE(zpaintpoly_triangle, small, small);
BENCHMARK_CAPTURE(zpaintpoly_triangle, full_screen, full_screen);

void allegro_polygon_triangle(benchmark::State &state, const triangle &shape) {
    allegro_bitmap();
    for (auto _ : state) {
        allegro_polygon(shape.points, 3, 7);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * shape.pixels);
}
BENCHMARK_CAPTURE(allegro_polygon_triangle, small, small);
BENCHMARK_CAPTURE(allegro_polygon_triangle, full_screen, full_screen);

void zshadepoly_triangle(benchmark::State &state, const triangle &shape) {
    polygon_target();
    polypoint points[3];
    polypoints_of(shape, points);
    for (auto _ : state) {
        zshadepoly(points, 3, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * shape.pixels);
}
BENCHMARK_CAPTURE(zshadepoly_triangle, small, small);
BENCHMARK_CAPTURE(zshadepoly_triangle, full_screen, full_screen);

void allegro_gouraud_triangle(benchmark::State &state, const triangle &shape) {
    allegro_bitmap();
    for (auto _ : state) {
        allegro_gouraud_triangle(shape.points);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * shape.pixels);
}
BENCHMARK_CAPTURE(allegro_gouraud_triangle, small, small);
BENCHMARK_CAPTURE(allegro_gouraud_triangle, full_screen, full_screen);

} // namespace
