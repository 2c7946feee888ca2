// The tile animation demo's data (demo65): anim.spr and anim.zmp. Tiles 1-6 are six turns of a
// spinning fan (7 is a copy of 1, the tile the map uses to animate it), tiles 8-17 ten slices of
// one 160-pixel stretch of flowing water, so that a row of cells 8, 9, ..., 17 reads as one
// stream; 0 is the floor and 18-20 a wall, a crate and a flower that stay still.
#include <cmath>
#include <string>
#include <vector>

#include "builders.h"
#include "map_writing.h"
#include "sprite_drawing.h"

namespace {

namespace fs = std::filesystem;

constexpr int size = 16;
constexpr int floor_tile = 0, first_fan = 1, fan_frames = 6, animated_fan = 7, first_water = 8,
              water_slices = 10, wall_tile = 18, crate_tile = 19, flower_tile = 20;
constexpr int last_image = 99;
constexpr int columns = 40, rows = 30;

void draw_floor(block *tile) {
    fill(tile, 0, 0, size - 1, size - 1, master_grey(5));
    fill(tile, 0, size - 1, size - 1, size - 1, master_grey(3));
    fill(tile, size - 1, 0, size - 1, size - 1, master_grey(3));
    pattern_generator noise(0xF100);
    for (int i = 0; i < 20; ++i) {
        const auto at = noise.place(15, 15);
        pixel(tile, at.x, at.y) = master_grey(6);
    }
}

// Four blades turned by 15 degrees a frame: the fan's look repeats after six frames.
owned_block draw_fan(int frame) {
    owned_block tile = new_block(size, size);
    draw_floor(tile.get());
    const double turn = frame * M_PI / 12;
    for (int blade = 0; blade < 4; ++blade) {
        const double angle = turn + blade * M_PI / 2;
        for (double r = 2; r <= 7; r += 0.25) {
            for (double side = -1.2; side <= 1.2; side += 0.4) {
                const int x =
                    int(std::lround(7.5 + r * fixed_cos(angle) - side * fixed_sin(angle)));
                const int y =
                    int(std::lround(7.5 + r * fixed_sin(angle) + side * fixed_cos(angle)));
                pixel(tile.get(), x, y) = master_shade(hue::cyan, blade == 0 ? 13 : 9);
            }
        }
    }
    fill(tile.get(), 6, 6, 9, 9, master_shade(hue::yellow, 12));
    return tile;
}

// Slice k of the stream: columns 16k to 16k + 15 of a picture of deep water with light streaks
// and a rolling crest, 160 pixels long and seamless at its ends.
owned_block draw_water(int slice) {
    owned_block tile = new_block(size, size);
    constexpr int length = size * water_slices;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int along = slice * size + x;
            const double crest = 3 + 2 * fixed_sin(2 * M_PI * along / length);
            int shade = 5 + y / 6;
            if (std::abs(y - crest) < 1) shade = 13;
            if ((along + 37 * y * y) % 40 < 7) shade += 3;
            pixel(tile.get(), x, y) = master_shade(hue::blue, std::min(shade, 15));
        }
    }
    return tile;
}

owned_block draw_wall() {
    owned_block tile = new_block(size, size);
    for (int y = 0; y < size; ++y) {
        const int shift = (y / 4) % 2 ? 4 : 0;
        for (int x = 0; x < size; ++x) {
            const bool mortar = y % 4 == 3 || (x + shift) % 8 == 7;
            pixel(tile.get(), x, y) =
                mortar ? master_grey(3) : master_shade(hue::red, y % 4 == 0 ? 7 : 5);
        }
    }
    return tile;
}

owned_block draw_crate() {
    owned_block tile = new_block(size, size);
    fill(tile.get(), 0, 0, size - 1, size - 1, master_shade(hue::brown, 8));
    for (int i = 0; i < size; ++i) {
        pixel(tile.get(), i, i) = master_shade(hue::brown, 4);
        pixel(tile.get(), size - 1 - i, i) = master_shade(hue::brown, 4);
    }
    fill(tile.get(), 0, 0, size - 1, 1, master_shade(hue::brown, 5));
    fill(tile.get(), 0, size - 2, size - 1, size - 1, master_shade(hue::brown, 5));
    return tile;
}

owned_block draw_flower() {
    owned_block tile = new_block(size, size);
    draw_floor(tile.get());
    fill(tile.get(), 7, 8, 8, 14, master_shade(hue::green, 7));
    fill(tile.get(), 5, 3, 10, 8, master_shade(hue::magenta, 10));
    fill(tile.get(), 7, 5, 8, 6, master_shade(hue::yellow, 13));
    return tile;
}

std::vector<owned_block> draw_tiles() {
    std::vector<owned_block> images(last_image + 1);
    images[floor_tile] = new_block(size, size);
    draw_floor(images[floor_tile].get());
    for (int frame = 0; frame < fan_frames; ++frame)
        images[size_t(first_fan + frame)] = draw_fan(frame);
    images[animated_fan] = draw_fan(0);
    for (int slice = 0; slice < water_slices; ++slice)
        images[size_t(first_water + slice)] = draw_water(slice);
    images[wall_tile] = draw_wall();
    images[crate_tile] = draw_crate();
    images[flower_tile] = draw_flower();
    return images;
}

// A walled room of floor with two streams across it (each cell of a stream the slice of its
// column), rows of fans on tile 7, the six fan tiles standing still on a shelf, and crates,
// flowers and an inner wall. The first 10x10 view holds all three kinds of tiles.
map_content build_map() {
    map_content map = filled_map(columns, rows, floor_tile);
    for (int c = 0; c < columns; ++c) map.tile(c, 0) = map.tile(c, rows - 1) = wall_tile;
    for (int r = 0; r < rows; ++r) map.tile(0, r) = map.tile(columns - 1, r) = wall_tile;
    for (int frame = 0; frame < fan_frames; ++frame)
        map.tile(2 + frame, 2) = int16_t(first_fan + frame);
    for (int stream_row : {7, 8, 19, 20})
        for (int c = 1; c < columns - 1; ++c)
            map.tile(c, stream_row) = int16_t(first_water + c % water_slices);
    for (int fan_row : {4, 12, 16, 24})
        for (int c = 2; c < columns - 1; c += 3) map.tile(c, fan_row) = animated_fan;
    for (int c = 10; c < 22; ++c) map.tile(c, 10) = wall_tile;
    for (int r = 22; r < 28; ++r) map.tile(26, r) = wall_tile;
    for (const auto &[c, r] : {std::pair{8, 5}, {9, 5}, {14, 13}, {15, 13}, {14, 14}, {30, 26}})
        map.tile(c, r) = crate_tile;
    for (const auto &[c, r] : {std::pair{4, 5}, {12, 14}, {20, 26}, {33, 13}, {6, 26}})
        map.tile(c, r) = flower_tile;
    return map;
}

bool all_different(const std::vector<owned_block> &images, int first, int count) {
    for (int a = first; a < first + count; ++a)
        for (int b = a + 1; b < first + count; ++b)
            if (same_block(images[size_t(a)].get(), images[size_t(b)].get())) return false;
    return true;
}

// The program frees tile 7 and points it at 1-6, and names phases by their images: the phases
// must differ, and every tile the map uses must have a 16x16 image.
void check_tiles(const std::vector<owned_block> &images, const map_content &map) {
    require(same_block(images[animated_fan].get(), images[first_fan].get()),
            "tile 7 of anim.spr is not a copy of tile 1");
    require(all_different(images, first_fan, fan_frames) &&
                all_different(images, first_water, water_slices),
            "two phases of an animated tile of anim.spr look the same");
    bool uses_fan = false, uses_stream = false, uses_still_frame = false;
    for (int16_t tile : map.grid) {
        require(tile >= 0 && tile <= last_image && images[size_t(tile)] &&
                    images[size_t(tile)]->width == size && images[size_t(tile)]->height == size,
                "anim.zmp uses tile " + std::to_string(tile) + ", which anim.spr lacks");
        uses_fan |= tile == animated_fan;
        uses_stream |= tile >= first_water && tile < first_water + water_slices;
        uses_still_frame |= tile >= first_fan && tile < first_fan + fan_frames;
    }
    require(uses_fan && uses_stream && uses_still_frame,
            "anim.zmp lacks tile 7, a stream or a still fan");
}

} // namespace

void write_tile_animation_files(const fs::path &data_dir) {
    const std::vector<owned_block> images = draw_tiles();
    const map_content map = build_map();
    check_tiles(images, map);
    write_checked_sprite_file(data_dir / "anim.spr", master_palette(), images);
    write_checked_map(data_dir / "anim.zmp", map);
}
