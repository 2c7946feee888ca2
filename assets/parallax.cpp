// The parallax demos' data (demo56, demo69): paraspr.spr (a cloud and the two yellow balls),
// paraback.spr and paramapb.zmp (the far layer: a sky darkening upwards over hazy hills, with
// clouds), parafron.spr and paramapf.zmp (the near layer: rolling ground, trees and floating
// ledges, see-through where the sky is, with the balls). Each layer is painted as one picture
// and cut into tiles, one image for each different tile; everything is in the master palette,
// which ship.pcx carries too.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "builders.h"
#include "map_writing.h"
#include "sprite_drawing.h"

namespace {

namespace fs = std::filesystem;

constexpr int back_tile = 32, back_columns = 38, back_rows = 12;
constexpr int front_tile = 16, front_columns = 64, front_rows = 24;
constexpr int tile_entries = 256, object_entries = 50;
constexpr int cloud_image = 1, front_ball_image = 2, behind_ball_image = 3;
constexpr int clouds = 12, front_balls = 10, behind_balls = 10, behind_first = 100;

// ---------------------------------------------------------------------------------------------
// Objects

owned_block draw_cloud() {
    owned_block cloud = new_block(64, 24);
    constexpr int puffs[][3] = {{14, 15, 9}, {28, 11, 11}, {42, 13, 10}, {52, 16, 8}, {22, 17, 8}};
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 64; ++x) {
            for (const auto &puff : puffs) {
                const int dx = x - puff[0], dy = y - puff[1];
                if (dx * dx + dy * dy > puff[2] * puff[2]) continue;
                pixel(cloud.get(), x, y) = master_grey(y < puff[1] ? 15 : 13);
            }
        }
    }
    return cloud;
}

// A yellow ball with dark glasses; the one behind the near layer in duller shades.
owned_block draw_ball(bool behind) {
    owned_block ball = new_block(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const double dx = x - 7.5, dy = y - 7.5;
            if (dx * dx + dy * dy > 56) continue;
            const int light = 11 - int(std::sqrt((dx + 3) * (dx + 3) + (dy + 3) * (dy + 3)) / 2);
            pixel(ball.get(), x, y) =
                master_shade(hue::yellow, std::max(3, light - (behind ? 4 : 0)));
        }
    }
    fill(ball.get(), 3, 5, 6, 7, master_grey(1));
    fill(ball.get(), 9, 5, 12, 7, master_grey(1));
    fill(ball.get(), 7, 5, 8, 5, master_grey(1));
    fill(ball.get(), 5, 11, 10, 11, master_shade(hue::brown, 3));
    return ball;
}

// ---------------------------------------------------------------------------------------------
// Layers as pictures

constexpr int horizon = 224; // where the far layer's sky ends in the rock of the caves

// Sky shades from deep blue at the top to pale near the horizon (dithered between the shades),
// hills in two hazy ranges, and below them the dark rock that the near layer's caves open on, in
// a pattern of 32 pixels so that its tiles repeat.
owned_block paint_back_layer() {
    const int width = back_columns * back_tile, height = back_rows * back_tile;
    owned_block picture = new_block(width, height);
    for (int y = 0; y < horizon; ++y) {
        for (int x = 0; x < width; ++x) {
            const int level = 4 + y * 40 / horizon, shade = level / 4;
            const bool lighter = level % 4 > (x + 2 * y) % 4;
            pixel(picture.get(), x, y) = master_shade(hue::sky, shade + (lighter ? 1 : 0));
        }
    }
    for (int y = horizon; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int grain = (x % back_tile) * 7 + (y % back_tile) * 11;
            pixel(picture.get(), x, y) = master_shade(hue::violet, grain % 9 == 0 ? 3 : 1);
        }
    }
    for (int x = 0; x < width; ++x) {
        const int far = int(120 + 22 * fixed_sin(x / 61.0) + 12 * fixed_sin(x / 23.0));
        const int near = int(160 + 18 * fixed_sin(x / 47.0 + 1) + 8 * fixed_sin(x / 17.0));
        for (int y = far; y < horizon; ++y)
            pixel(picture.get(), x, y) = master_shade(hue::violet, 6);
        for (int y = near; y < horizon; ++y)
            pixel(picture.get(), x, y) = master_shade(hue::teal, 4);
    }
    return picture;
}

int ground_height(int x) {
    return int(160 + 20 * fixed_sin(x / 90.0) + 10 * fixed_sin(x / 37.0));
}

// Earth of a 16-pixel pattern, so that the tiles under the surface repeat.
uint8_t earth(int x, int y) {
    const int cell = (x % 16) * 7 + (y % 16) * 13;
    return master_shade(hue::brown, cell % 11 == 0 ? 4 : cell % 5 == 0 ? 7 : 6);
}

void paint_ground(block *picture) {
    for (int x = 0; x < picture->width; ++x) {
        const int top = ground_height(x);
        for (int y = top; y < picture->height; ++y)
            pixel(picture, x, y) =
                y < top + 5 ? master_shade(hue::green, 8 + (x + y) % 3) : earth(x, y);
    }
}

// A ledge of stone blocks floating in the air, a whole number of tiles.
void paint_ledge(block *picture, int column, int row, int length) {
    for (int y = row * front_tile; y < row * front_tile + 12; ++y) {
        for (int x = column * front_tile; x < (column + length) * front_tile; ++x) {
            const bool seam = x % 16 == 15 || y % 16 == 11;
            pixel(picture, x, y) = y < row * front_tile + 3 ? master_shade(hue::green, 9)
                                   : seam                   ? master_grey(4)
                                                            : master_grey(9);
        }
    }
}

// Caves under the ground, open (colour 0) onto the far layer's rock, with a dark rim.
void paint_caves(block *picture) {
    constexpr int caves[][4] = {{200, 290, 90, 40}, {560, 310, 120, 36}, {860, 270, 70, 44}};
    for (const auto &cave : caves) {
        for (int y = cave[1] - cave[3] - 2; y <= cave[1] + cave[3] + 2; ++y) {
            for (int x = cave[0] - cave[2] - 2; x <= cave[0] + cave[2] + 2; ++x) {
                const double u = double(x - cave[0]) / cave[2], v = double(y - cave[1]) / cave[3];
                const double reach = u * u + v * v;
                if (reach <= 1) {
                    pixel(picture, x, y) = 0;
                } else if (reach <= 1.15) {
                    pixel(picture, x, y) = master_shade(hue::brown, 2);
                }
            }
        }
    }
}

void paint_tree(block *picture, int x) {
    const int base = ground_height(x + 8);
    fill(picture, x + 5, base - 40, x + 10, base + 2, master_shade(hue::brown, 5));
    for (int y = base - 80; y < base - 30; ++y) {
        for (int dx = -22; dx < 38; ++dx) {
            const int cx = dx - 8, cy = y - (base - 56);
            if (cx * cx + cy * cy * 2 > 520) continue;
            pixel(picture, x + dx, y) = master_shade(hue::green, 5 + ((dx + y) / 5) % 3);
        }
    }
}

owned_block paint_front_layer() {
    owned_block picture = new_block(front_columns * front_tile, front_rows * front_tile);
    paint_ground(picture.get());
    paint_caves(picture.get());
    for (int x : {96, 400, 640, 880}) paint_tree(picture.get(), x);
    paint_ledge(picture.get(), 10, 6, 5);
    paint_ledge(picture.get(), 30, 4, 6);
    paint_ledge(picture.get(), 46, 6, 4);
    return picture;
}

// ---------------------------------------------------------------------------------------------
// Cutting a picture into tiles

struct tiled_layer {
    std::vector<owned_block> images = std::vector<owned_block>(tile_entries);
    map_content map;
};

// One image for each different tile of the picture, numbered in the order met. With `hole`, a
// tile with nothing drawn is the hole tile 0 (never drawn by a layer) and the others start at 1.
tiled_layer cut_into_tiles(const block *picture, int size, bool hole) {
    tiled_layer layer;
    layer.map = filled_map(picture->width / size, picture->height / size, 0);
    int next = 0;
    if (hole) layer.images[size_t(next++)] = new_block(size, size);
    for (int row = 0; row < layer.map.rows; ++row) {
        for (int column = 0; column < layer.map.columns; ++column) {
            owned_block tile = new_block(size, size);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    pixel(tile.get(), x, y) = block_pixels(
                        picture)[(row * size + y) * picture->width + column * size + x];
            int number = 0;
            while (number < next && !same_block(layer.images[size_t(number)].get(), tile.get()))
                ++number;
            if (number == next) {
                require(next < tile_entries, "a parallax layer needs more than 256 tiles");
                layer.images[size_t(next++)] = std::move(tile);
            }
            layer.map.tile(column, row) = int16_t(number);
        }
    }
    return layer;
}

// ---------------------------------------------------------------------------------------------
// Objects of the maps

// Clouds in records 0-11, high in the sky and spread across the far layer's width.
std::vector<mapobject> place_clouds() {
    std::vector<mapobject> records;
    pattern_generator place(0xC10D);
    for (int i = 0; i < clouds; ++i)
        records.push_back({1, int16_t(i * back_columns * back_tile / clouds + place.below(60)),
                           int16_t(8 + place.below(90)), cloud_image});
    return records;
}

// Front balls in records 0-9, unused records 10-99, balls behind the near layer in 100-109.
std::vector<mapobject> place_balls() {
    std::vector<mapobject> records(behind_first + behind_balls, mapobject{0, 0, 0, 0});
    pattern_generator place(0xBA11);
    const auto ball = [&](int16_t image) {
        return mapobject{1, int16_t(place.below(front_columns * front_tile - 16)),
                         int16_t(40 + place.below(280)), image};
    };
    for (int i = 0; i < front_balls; ++i) records[size_t(i)] = ball(front_ball_image);
    for (int i = 0; i < behind_balls; ++i)
        records[size_t(behind_first + i)] = ball(behind_ball_image);
    return records;
}

void check_layers(const tiled_layer &back, const tiled_layer &front) {
    for (int16_t tile : back.map.grid)
        require(back.images[size_t(tile)] != nullptr, "a cell of paramapb.zmp has no tile");
    require(back.map.columns >= 10 && back.map.rows >= 6 && front.map.columns >= 20 &&
                front.map.rows >= 13,
            "a parallax map is smaller than its window");
    require(!has_ink(front.images[0].get()), "tile 0 of parafron.spr is not the empty hole");
    require(back.map.objects.size() <= 200 && front.map.objects.size() <= 200,
            "a parallax map has more than 200 objects");
}

} // namespace

void write_parallax_files(const fs::path &data_dir) {
    const palette_bytes colours = master_palette();
    std::vector<owned_block> objects(object_entries);
    objects[cloud_image] = draw_cloud();
    objects[front_ball_image] = draw_ball(false);
    objects[behind_ball_image] = draw_ball(true);

    const owned_block back_picture = paint_back_layer(), front_picture = paint_front_layer();
    tiled_layer back = cut_into_tiles(back_picture.get(), back_tile, false);
    tiled_layer front = cut_into_tiles(front_picture.get(), front_tile, true);
    back.map.objects = place_clouds();
    front.map.objects = place_balls();
    check_layers(back, front);

    write_checked_sprite_file(data_dir / "paraspr.spr", colours, objects);
    write_checked_sprite_file(data_dir / "paraback.spr", colours, back.images);
    write_checked_sprite_file(data_dir / "parafron.spr", colours, front.images);
    write_checked_map(data_dir / "paramapb.zmp", back.map);
    write_checked_map(data_dir / "paramapf.zmp", front.map);
}
