// The maze games' pictures: blue walls edged where they face the corridors, pellets, power
// pellets, the ghost house's door and floor; the yellow eater with its mouth working in four
// directions, four ghosts, the frightened ghost, the points of eaten ghosts, the dying eater and
// the decorations.
#include "maze_art.h"

#include <cmath>

#include "generator_support.h"

namespace {

constexpr int size = maze_tile_size;
constexpr double pi = 3.14159265358979323846;

uint8_t blue(int shade) {
    return master_shade(hue::blue, shade);
}

// Pixels whose centre lies within `radius` of the image's centre.
template <typename paint> void disc(block *image, double radius, paint colour_at) {
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
            if (dx * dx + dy * dy <= radius * radius) pixel(image, x, y) = colour_at(dx, dy);
        }
    }
}

owned_block draw_wall(int neighbours) {
    owned_block tile = new_block(size, size);
    fill(tile.get(), 0, 0, size - 1, size - 1, blue(1));
    const uint8_t edge = blue(10);
    if (!(neighbours & wall_above)) fill(tile.get(), 0, 0, size - 1, 1, edge);
    if (!(neighbours & wall_below)) fill(tile.get(), 0, size - 2, size - 1, size - 1, edge);
    if (!(neighbours & wall_left)) fill(tile.get(), 0, 0, 1, size - 1, edge);
    if (!(neighbours & wall_right)) fill(tile.get(), size - 2, 0, size - 1, size - 1, edge);
    return tile;
}

// The eater: a yellow disc with an eye, its mouth a wedge of the given half-angle opening
// toward `direction` (radians, 0 right, counted toward the screen's top).
owned_block draw_eater(double direction, double half_mouth) {
    owned_block image = new_block(size, size);
    const double mx = fixed_cos(direction), my = -fixed_sin(direction);
    disc(image.get(), 7.5, [&](double dx, double dy) -> uint8_t {
        const double length = std::sqrt(dx * dx + dy * dy);
        if (length > 0.5 && (dx * mx + dy * my) / length > fixed_cos(half_mouth)) return 0;
        return master_shade(hue::yellow, length > 6.5 ? 8 : 11);
    });
    // The eye sits a quarter turn from the mouth, toward the top (or to the side when facing up
    // or down).
    const double ex = mx != 0 ? 0 : 1, ey = mx != 0 ? -1 : 0;
    const int eye_x = int(size / 2 + 3 * ex + 2 * mx), eye_y = int(size / 2 + 3 * ey + 2 * my);
    fill(image.get(), eye_x - 1, eye_y - 1, eye_x, eye_y, master_grey(1));
    return image;
}

// A ghost: a dome over a body with a wavy hem; `frightened` gives it a pale frown instead of
// its eyes.
owned_block draw_ghost(uint8_t body, bool frightened) {
    owned_block image = new_block(size, size);
    disc(image.get(), 7.5, [&](double, double) { return body; });
    fill(image.get(), 0, 8, size - 1, 13, body);
    for (int x = 0; x < size; ++x) {
        const int hem = (x / 3) % 2 ? 13 : 15;
        fill(image.get(), x, 14, x, hem, body);
        if (hem == 13) fill(image.get(), x, 14, x, 15, 0);
    }
    if (frightened) {
        const uint8_t face = master_shade(hue::skin, 13);
        fill(image.get(), 4, 5, 5, 6, face);
        fill(image.get(), 10, 5, 11, 6, face);
        for (int x = 3; x <= 12; ++x) pixel(image.get(), x, (x % 2) ? 10 : 11) = face;
        return image;
    }
    for (int eye_x : {3, 9}) {
        fill(image.get(), eye_x, 4, eye_x + 3, 7, master_grey(15));
        fill(image.get(), eye_x + 2, 5, eye_x + 3, 6, blue(6));
    }
    return image;
}

// Digits 3 pixels wide and 5 high, one string of three rows of bits per digit row.
constexpr const char *small_digits[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", "###", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"},
};

// The points of an eaten ghost as three small digits in the middle of the image.
owned_block draw_points(int points) {
    owned_block image = new_block(size, size);
    const int digits[3] = {points / 100 % 10, points / 10 % 10, points % 10};
    for (int d = 0; d < 3; ++d)
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 3; ++column)
                if (small_digits[digits[d]][row][column] == '#')
                    pixel(image.get(), 2 + 4 * d + column, 5 + row) = master_shade(hue::cyan, 11);
    return image;
}

// The dying eater's last image: a burst of eight short rays.
owned_block draw_burst() {
    owned_block image = new_block(size, size);
    for (int ray = 0; ray < 8; ++ray) {
        const double angle = ray * pi / 4;
        for (int r = 3; r <= 6; ++r)
            pixel(image.get(), int(std::lround(7.5 + r * fixed_cos(angle))),
                  int(std::lround(7.5 - r * fixed_sin(angle)))) = master_shade(hue::yellow, 12);
    }
    return image;
}

owned_block draw_cherry() {
    owned_block image = new_block(size, size);
    const uint8_t red = master_shade(hue::red, 9), stem = master_shade(hue::green, 9);
    for (int cx : {4, 11})
        for (int y = 9; y <= 14; ++y)
            for (int x = cx - 3; x <= cx + 3; ++x)
                if ((x - cx) * (x - cx) + (y - 11.5) * (y - 11.5) <= 9.5)
                    pixel(image.get(), x, y) = red;
    for (int i = 0; i <= 6; ++i) {
        pixel(image.get(), 4 + i / 2, 8 - i) = stem;
        pixel(image.get(), 11 - i / 3, 8 - i) = stem;
    }
    return image;
}

// An arrow along the middle row pointing left or right.
owned_block draw_arrow(bool to_right) {
    owned_block image = new_block(size, size);
    const uint8_t colour = master_shade(hue::lime, 10);
    for (int x = 2; x <= 13; ++x) {
        const int from_tip = to_right ? 13 - x : x - 2;
        const int half = from_tip < 5 ? from_tip : 1;
        fill(image.get(), x, 7 - half, x, 8 + half, colour);
    }
    return image;
}

} // namespace

palette_bytes maze_palette() {
    palette_bytes colours = master_palette();
    // The score panel is a grey raised box: face 254, lit edges 253, shaded edges 255.
    const uint8_t greys[3][3] = {{56, 56, 60}, {42, 42, 46}, {22, 22, 26}};
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c) colours[size_t(3 * (253 + i) + c)] = greys[i][c];
    return colours;
}

owned_block draw_maze_tile(int number) {
    if (number >= first_wall_tile && number <= last_wall_tile)
        return draw_wall(number - first_wall_tile);
    owned_block tile = new_block(size, size);
    switch (number) {
    case floor_tile:
        break;
    case pellet_tile:
        fill(tile.get(), 7, 7, 8, 8, master_shade(hue::skin, 12));
        break;
    case power_pellet_tile:
        disc(tile.get(), 4.5, [](double, double) { return master_shade(hue::skin, 13); });
        break;
    case door_tile:
        fill(tile.get(), 0, 6, size - 1, 9, master_shade(hue::pink, 10));
        break;
    case house_floor_tile:
        fill(tile.get(), 0, 0, size - 1, size - 1, blue(0));
        break;
    default:
        return nullptr;
    }
    return tile;
}

owned_block draw_figure_image(int number) {
    // Mouth half-angles of the five animation frames, and the directions of the four groups
    // (right, up, left, down).
    constexpr double mouths[5] = {0.1, 0.4, 0.75, 0.4, 0.1};
    if (number >= 1 && number <= 20)
        return draw_eater((number - 1) / 5 * pi / 2, mouths[(number - 1) % 5]);
    constexpr hue ghost_hues[4] = {hue::red, hue::pink, hue::cyan, hue::orange};
    if (number >= first_ghost_image && number < first_ghost_image + 4)
        return draw_ghost(master_shade(ghost_hues[number - first_ghost_image], 9), false);
    if (number == frightened_image) return draw_ghost(blue(7), true);
    if (number >= first_points_image && number < first_points_image + 4)
        return draw_points(100 << (number - first_points_image));
    if (number >= first_dying_image && number < first_dying_image + 3)
        return draw_eater(pi / 2, 1.2 + 0.8 * (number - first_dying_image));
    if (number == first_dying_image + 3) return draw_burst();
    if (number == cherry_image) return draw_cherry();
    if (number == left_arrow_image || number == right_arrow_image)
        return draw_arrow(number == right_arrow_image);
    return nullptr;
}
