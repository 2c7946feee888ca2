// break.spr, the brick game's paddle, ball and bricks, and mouse.spr, the animated arrow of the
// scripted-sprite and sprite-cursor demos.
//
// The brick game finds bricks by reading the screen: every colour above 28 is a brick. So its
// palette keeps 1-25 for the background's bands (16, the playfield's frame, among them), 26-28
// for the paddle and the ball and 29-255 for the bricks. The cursor demos draw the background as
// lines of colours 0-199, so mouse.spr's palette is one smooth ramp there and keeps the arrow's
// colours in 200-255.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "builders.h"
#include "generator_support.h"
#include "sprite_drawing.h"

namespace {

namespace fs = std::filesystem;

void store(palette_bytes &p, int index, int red, int green, int blue) {
    p[size_t(3 * index)] = uint8_t(red);
    p[size_t(3 * index + 1)] = uint8_t(green);
    p[size_t(3 * index + 2)] = uint8_t(blue);
}

// Entries first..last blend evenly from one colour to the other, both ends included.
void store_blend(palette_bytes &p, int first, int last, const int (&from)[3], const int (&to)[3]) {
    for (int i = first; i <= last; ++i) {
        const int along = i - first, span = last - first;
        int c[3];
        for (int k = 0; k < 3; ++k) c[k] = from[k] + (to[k] - from[k]) * along / span;
        store(p, i, c[0], c[1], c[2]);
    }
}

// ---------------------------------------------------------------------------------------------
// break.spr

constexpr int brick_table_size = 31; // images 0-30
constexpr int paddle_image = 1, ball_image = 2, brick_image = 3, logo_brick_image = 4;
constexpr int paddle_body = 26, paddle_light = 27, ball_colour = 28;
constexpr int first_brick_colour = 29;
constexpr int red_bricks = 32, gold_bricks = 64; // eight shades each, dark to light
constexpr int brick_width = 7, brick_height = 5; // the size of a brick's cell

palette_bytes brick_game_palette() {
    palette_bytes p{};
    // Background bands 1-25: a night-blue gradient; 16 is the frame around the playfield.
    store_blend(p, 1, 25, {4, 4, 20}, {20, 36, 63});
    store(p, paddle_body, 44, 44, 50);
    store(p, paddle_light, 60, 60, 63);
    store(p, ball_colour, 63, 63, 40);
    // Brick shades: red bricks and the golden logo, the rest of 29-255 a spare ramp.
    store_blend(p, first_brick_colour, red_bricks - 1, {30, 8, 4}, {40, 12, 6});
    store_blend(p, red_bricks, red_bricks + 7, {24, 2, 2}, {63, 30, 24});
    store_blend(p, red_bricks + 8, gold_bricks - 1, {20, 6, 6}, {50, 20, 16});
    store_blend(p, gold_bricks, gold_bricks + 7, {30, 20, 0}, {63, 60, 30});
    store_blend(p, gold_bricks + 8, 255, {20, 16, 8}, {63, 56, 40});
    return p;
}

uint8_t paddle_letter(char letter) {
    return letter == 'L' ? paddle_light : letter == 'B' ? paddle_body : ball_colour;
}

uint8_t ball_letter(char letter) {
    return letter == 'o' ? ball_colour : letter == 'L' ? paddle_light : 0;
}

const picture_rows paddle_drawing = {
    "LLLLLLLLLLLLLLLLLLLLLLLLL", "LBBBBBBBBBBBBBBBBBBBBBBBB", "LBBBBBBBBBBBBBBBBBBBBBBBB",
    "LBBBBBBBBBBBBBBBBBBBBBBBB", "BBBBBBBBBBBBBBBBBBBBBBBBB",
};
const picture_rows ball_drawing = {".oooo.", "oLLooo", "oLoooo", "oooooo", "oooooo", ".oooo."};

// A bevelled brick filling its whole cell: lit top and left edges, shaded bottom and right.
owned_block brick(int first_shade) {
    owned_block image = new_block(brick_width, brick_height);
    for (int y = 0; y < brick_height; ++y) {
        for (int x = 0; x < brick_width; ++x) {
            int shade = 4;
            if (y == 0 || x == 0) shade = 7;
            if (y == brick_height - 1 || x == brick_width - 1) shade = 1;
            pixel(image.get(), x, y) = uint8_t(first_shade + shade);
        }
    }
    return image;
}

// The probes must see every brick pixel as a brick and never the paddle or the ball.
void require_brick_game_colours(const std::vector<owned_block> &images) {
    for (int n : {brick_image, logo_brick_image}) {
        const block *b = images[size_t(n)].get();
        require(b->width == brick_width && b->height == brick_height,
                "break.spr: a brick does not fill its cell");
        for (int i = 0; i < b->width * b->height; ++i)
            require(block_pixels(b)[i] >= first_brick_colour,
                    "break.spr: a brick pixel is not a brick colour");
    }
    for (int n : {paddle_image, ball_image}) {
        const block *b = images[size_t(n)].get();
        for (int i = 0; i < b->width * b->height; ++i)
            require(block_pixels(b)[i] < first_brick_colour,
                    "break.spr: the paddle or the ball has a brick colour");
    }
}

void write_brick_game_sprites(const fs::path &path) {
    std::vector<owned_block> images(brick_table_size);
    images[paddle_image] = drawn_image(paddle_drawing, paddle_letter);
    images[ball_image] = drawn_image(ball_drawing, ball_letter);
    images[brick_image] = brick(red_bricks);
    images[logo_brick_image] = brick(gold_bricks);
    require_brick_game_colours(images);
    write_checked_sprite_file(path, brick_game_palette(), images);
}

// ---------------------------------------------------------------------------------------------
// mouse.spr

constexpr int arrow_table_size = 100; // images 0-99; 1-4 the arrow's frames
constexpr int arrow_frames = 4;
constexpr int outline_colour = 200;
constexpr int first_glow = 208, glow_shades = 16;

palette_bytes cursor_palette() {
    palette_bytes p{};
    // 0-199: deep blue through violet to gold, in even steps.
    store_blend(p, 0, 66, {0, 0, 8}, {0, 24, 40});
    store_blend(p, 66, 133, {0, 24, 40}, {40, 16, 48});
    store_blend(p, 133, 199, {40, 16, 48}, {63, 48, 16});
    store(p, outline_colour, 6, 6, 10);
    store_blend(p, first_glow, first_glow + glow_shades - 1, {0, 30, 40}, {63, 63, 63});
    return p;
}

// Frame k of the arrow: a band of light runs down its body from tip to tail.
owned_block arrow(int frame) {
    owned_block image = new_block(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const char letter = arrow_shape[size_t(y)][x];
            if (letter == 'X') pixel(image.get(), x, y) = outline_colour;
            if (letter != 'o') continue;
            const int distance = x + y - 4 * frame - 2;
            const int glow = glow_shades - 1 - std::min(glow_shades - 1, 2 * std::abs(distance));
            pixel(image.get(), x, y) = uint8_t(first_glow + std::max(glow, 3));
        }
    }
    return image;
}

void write_cursor_sprites(const fs::path &path) {
    std::vector<owned_block> images(arrow_table_size);
    for (int k = 0; k < arrow_frames; ++k) images[size_t(1 + k)] = arrow(k);
    write_checked_sprite_file(path, cursor_palette(), images);
}

} // namespace

void write_sprite_demo_files(const fs::path &data_dir) {
    write_brick_game_sprites(data_dir / "break.spr");
    write_cursor_sprites(data_dir / "mouse.spr");
}
