// One frame of 100 moving 16x16 sprites on the 320x200 screen: the sprite engine (wipe, script
// steps, drawing and the changed-rectangle copies) next to redrawing the whole screen with
// memcpy (scene copied into a work buffer, the same sprites pasted, the buffer copied out).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "machine.h"
#include "peers/allegro_drawing.h"
#include "zbk.h"

namespace {

constexpr int sprite_count = 100;
constexpr int sprite_size = 16;
constexpr size_t screen_bytes = 320 * 200;

block *images[2] = {};

// Mode 13h with a patterned scene on the screen, and one 16x16 sprite image with a clear
// corner, made once.
void set_up_screen() {
    static const bool ready = [] {
        virtual_pc::use_virtual_clock(); // no delivery thread during the measurements
        zstartvga();
        for (size_t i = 0; i < screen_bytes; ++i) ztargetbits[i] = uint8_t(1 + i % 200);
        images[1] = zcreateblock(sprite_size, sprite_size);
        for (int i = 1; i < sprite_size * sprite_size; ++i) block_pixels(images[1])[i] = 250;
        return true;
    }();
    (void)ready;
    zselectscreen();
}

// Where sprite n starts and which way it moves: spread over the screen, some partly off it.
int start_x(int n) {
    return (n % 10) * 34 - 8;
}
int start_y(int n) {
    return (n / 10) * 21 - 4;
}
int step_x(int n) {
    return n % 2 ? 1 : -1;
}
int step_y(int n) {
    return n % 3 ? 1 : -1;
}

// The engine started with the 100 sprites on their scripted paths.
void start_sprite_engine() {
    set_up_screen();
    zstartsprites(images);
    for (int n = 0; n < sprite_count; ++n) {
        zactivatesprite(n, start_x(n), start_y(n), 1);
        zscriptpathx(n, step_x(n) > 0 ? "(1,40,0)(-1,40,0)R" : "(-1,40,0)(1,40,0)R");
        zscriptpathy(n, step_y(n) > 0 ? "(1,25,0)(-1,25,0)R" : "(-1,25,0)(1,25,0)R");
        zrunpathx(n);
        zrunpathy(n);
    }
}

void sprite_engine_frame(benchmark::State &state) {
    start_sprite_engine();
    for (auto _ : state) {
        zwipesprites();
        zadvancesprites(1);
        benchmark::ClobberMemory();
    }
    zstopsprites();
}
BENCHMARK(sprite_engine_frame);

// The frame's parts on their own: the wipe, and the advance (scripts, drawing, output).
void sprite_engine_wipe(benchmark::State &state) {
    start_sprite_engine();
    for (auto _ : state) {
        zwipesprites();
        benchmark::ClobberMemory();
    }
    zstopsprites();
}
BENCHMARK(sprite_engine_wipe);

void sprite_engine_advance(benchmark::State &state) {
    start_sprite_engine();
    for (auto _ : state) {
        zadvancesprites(state.range(0));
        benchmark::ClobberMemory();
    }
    zstopsprites();
}
BENCHMARK(sprite_engine_advance)->ArgName("steps")->Arg(0)->Arg(1);

void whole_screen_memcpy_frame(benchmark::State &state) {
    set_up_screen();
    block *back = zgrabblock(0, 0, 319, 199);
    block *work = zgrabblock(0, 0, 319, 199);
    int x[sprite_count], y[sprite_count], dx[sprite_count], dy[sprite_count];
    for (int n = 0; n < sprite_count; ++n)
        x[n] = start_x(n), y[n] = start_y(n), dx[n] = step_x(n), dy[n] = step_y(n);
    int frame = 0;
    for (auto _ : state) {
        std::memcpy(block_pixels(work), block_pixels(back), screen_bytes);
        zselecttarget(work);
        const bool turn_x = ++frame % 40 == 0, turn_y = frame % 25 == 0;
        for (int n = 0; n < sprite_count; ++n) {
            if (turn_x) dx[n] = -dx[n];
            if (turn_y) dy[n] = -dy[n];
            x[n] += dx[n], y[n] += dy[n];
            zpasteblock(x[n], y[n], images[1], 1);
        }
        zselectscreen();
        std::memcpy(ztargetbits, block_pixels(work), screen_bytes);
        benchmark::ClobberMemory();
    }
    zdiscardblock(work);
    zdiscardblock(back);
}
BENCHMARK(whole_screen_memcpy_frame);

// The same 100 sprites with Allegro 4 on memory bitmaps (back, work and screen); the sprite
// image's left column is colour 0.
struct allegro_scene {
    allegro_surface *back = make_allegro_surface(320, 200);
    allegro_surface *work = make_allegro_surface(320, 200);
    allegro_surface *screen = make_allegro_surface(320, 200);
    allegro_surface *sprite = make_allegro_surface(sprite_size, sprite_size, sprite_size);
    int x[sprite_count], y[sprite_count], dx[sprite_count], dy[sprite_count];
    int frame = 0;
    allegro_scene() {
        for (int n = 0; n < sprite_count; ++n)
            x[n] = start_x(n), y[n] = start_y(n), dx[n] = step_x(n), dy[n] = step_y(n);
    }
    ~allegro_scene() {
        for (allegro_surface *surface : {back, work, screen, sprite})
            if (surface) free_allegro_surface(surface);
    }
    bool ready() const { return back && work && screen && sprite; }
    void move(int n) {
        if (frame % 40 == 0) dx[n] = -dx[n];
        if (frame % 25 == 0) dy[n] = -dy[n];
        x[n] += dx[n], y[n] += dy[n];
    }
};

// Wipe each sprite's old place from the back bitmap, move and draw the sprites, and copy each
// sprite's old and new places joined (17x17) to the screen bitmap.
void allegro_dirty_rectangle_frame(benchmark::State &state) {
    allegro_scene scene;
    if (!scene.ready()) return state.SkipWithError("Allegro did not start");
    for (auto _ : state) {
        for (int n = 0; n < sprite_count; ++n)
            allegro_blit_area(scene.back, scene.work, scene.x[n], scene.y[n], scene.x[n],
                              scene.y[n], sprite_size, sprite_size);
        ++scene.frame;
        int old_x[sprite_count], old_y[sprite_count];
        for (int n = 0; n < sprite_count; ++n) {
            old_x[n] = scene.x[n], old_y[n] = scene.y[n];
            scene.move(n);
            allegro_draw_sprite(scene.sprite, scene.work, scene.x[n], scene.y[n]);
        }
        for (int n = 0; n < sprite_count; ++n) {
            const int left = std::min(old_x[n], scene.x[n]), top = std::min(old_y[n], scene.y[n]);
            allegro_blit_area(scene.work, scene.screen, left, top, left, top, sprite_size + 1,
                              sprite_size + 1);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(allegro_dirty_rectangle_frame);

// The back bitmap copied whole into the work bitmap, the sprites drawn, the work bitmap copied
// whole to the screen bitmap.
void allegro_full_screen_frame(benchmark::State &state) {
    allegro_scene scene;
    if (!scene.ready()) return state.SkipWithError("Allegro did not start");
    for (auto _ : state) {
        allegro_blit(scene.back, scene.work, 0, 0);
        ++scene.frame;
        for (int n = 0; n < sprite_count; ++n) {
            scene.move(n);
            allegro_draw_sprite(scene.sprite, scene.work, scene.x[n], scene.y[n]);
        }
        allegro_blit(scene.work, scene.screen, 0, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(allegro_full_screen_frame);

} // namespace
