// invader.spr and invade.pak, the shooting game's sprites and background (invader.spr is also
// the walking sprite of the sprite movement demo). The sprites: 1 the ship, 2 the shot (also the
// bombs), 3-5 the alien's walk, 6-10 its explosion, in the master palette. The background only
// shows below row 140 in the game: a night sky over a city skyline behind the ship's row, the
// ground line just below it and rough ground with a road; its flat rows and noisy ones give the
// pak file both run records and literal groups.
#include <string>
#include <vector>

#include "builders.h"
#include "drawing.h"
#include "generator_support.h"
#include "sprite_drawing.h"
#include "zbk.h"

namespace {

namespace fs = std::filesystem;

constexpr int table_size = 101; // images 0-100; 0 and 11-100 stay empty
constexpr int ship_image = 1, shot_image = 2, first_walk_image = 3, first_explosion_image = 6;
constexpr int walk_frames = 3, explosion_frames = 5;
constexpr int alien_column_pitch = 20; // aliens stand 20 pixels apart in a row
constexpr int picture_width = 320, picture_height = 200;
constexpr int first_shown_row = 141; // the game blanks rows 0-140

// ---------------------------------------------------------------------------------------------
// Sprites drawn as text: one letter a colour, '.' transparent.

uint8_t colour_of_letter(char letter) {
    switch (letter) {
    case 'W':
        return 15;
    case 'c':
        return master_shade(hue::cyan, 8);
    case 'C':
        return master_shade(hue::cyan, 13);
    case 'b':
        return master_shade(hue::blue, 7);
    case 'k':
        return master_grey(7);
    case 'r':
        return master_shade(hue::red, 11);
    case 'y':
        return master_shade(hue::yellow, 11);
    case 'g':
        return master_shade(hue::lime, 9);
    case 'G':
        return master_shade(hue::green, 7);
    case 'M':
        return master_shade(hue::magenta, 13);
    default:
        return 0;
    }
}

// A fighter pointing up; its gun is at columns 4-5, under the middle of a shot fired at x + 3.
const picture_rows ship_drawing = {
    "....WW....", "....cc....", "...bccb...", "..bcCCcb..",
    ".bcCWWCcb.", "bccccccccb", "bkbccccbkb", ".r.k..k.r.",
};

// A bolt that looks the same flying up (shot) or falling (bomb).
const picture_rows shot_drawing = {".yy.", "yWWy", ".WW.", ".WW.", "yWWy", ".yy."};

// The alien's three walking poses: antennae and legs swing while the body stays.
const picture_rows walk_drawings[walk_frames] = {
    {"..g......g..", "...g....g...", "..gggggggg..", ".ggMggggMgg.", "gggggggggggg", "g.gGGGGGGg.g",
     "g.g......g.g", "...gg..gg...", "............", "............"},
    {"...g....g...", "...g....g...", "..gggggggg..", ".ggMggggMgg.", "gggggggggggg", "..gGGGGGGg..",
     ".g.g....g.g.", ".g..g..g..g.", "g..........g", "............"},
    {"....g..g....", "...g....g...", "..gggggggg..", ".ggMggggMgg.", "gggggggggggg", ".ggGGGGGGgg.",
     "..g.g..g.g..", ".g..g..g..g.", ".g........g.", "gg........gg"},
};

// Explosion frame 0-4 at the alien's size: a bright core that grows into a ring of sparks,
// cooling from white to dark red and thinning out. Distances are in half pixels from the centre.
struct explosion_stage {
    int inner, outer; // ring radii
    int density;      // per cent of the ring's pixels lit
};
constexpr explosion_stage explosion_stages[explosion_frames] = {
    {0, 5, 100}, {0, 9, 90}, {3, 11, 70}, {6, 13, 45}, {8, 14, 25}};

uint8_t spark_colour(int heat) {
    const uint8_t cooling[] = {15,
                               master_shade(hue::yellow, 13),
                               master_shade(hue::orange, 11),
                               master_shade(hue::red, 10),
                               master_shade(hue::red, 6),
                               master_shade(hue::brown, 4),
                               master_shade(hue::brown, 2)};
    return cooling[heat];
}

owned_block explosion_image(int frame, int width, int height, pattern_generator &sparkle) {
    const explosion_stage stage = explosion_stages[frame];
    owned_block image = new_block(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int dx = 2 * x + 1 - width, dy = 2 * y + 1 - height;
            const int squared = dx * dx + dy * dy;
            const bool lit = sparkle.below(100) < stage.density;
            if (squared < stage.inner * stage.inner || squared > stage.outer * stage.outer || !lit)
                continue;
            int distance = 0;
            while ((distance + 1) * (distance + 1) <= squared) ++distance;
            const int across = 3 * (distance - stage.inner) / (stage.outer - stage.inner + 1);
            pixel(image.get(), x, y) = spark_colour(frame + across);
        }
    }
    return image;
}

std::vector<owned_block> sprite_images() {
    std::vector<owned_block> images(table_size);
    images[ship_image] = drawn_image(ship_drawing, colour_of_letter);
    images[shot_image] = drawn_image(shot_drawing, colour_of_letter);
    for (int k = 0; k < walk_frames; ++k)
        images[size_t(first_walk_image + k)] = drawn_image(walk_drawings[k], colour_of_letter);
    const block *alien = images[first_walk_image].get();
    pattern_generator sparkle(0xB00Bu);
    for (int k = 0; k < explosion_frames; ++k)
        images[size_t(first_explosion_image + k)] =
            explosion_image(k, alien->width, alien->height, sparkle);
    return images;
}

// What the games rely on: every image 1-10 drawn, the walk and explosion frames of one size
// (the touch test and the changed rectangles use the size of the image shown) and narrow enough
// for the aliens' 20-pixel columns.
void require_sprites_fit(block *const *table) {
    for (int n = ship_image; n < first_explosion_image + explosion_frames; ++n)
        require(table[n] && has_ink(table[n]),
                "invader.spr: image " + std::to_string(n) + " is missing or blank");
    const block *alien = table[first_walk_image];
    for (int n = first_walk_image; n < first_explosion_image + explosion_frames; ++n)
        require(table[n]->width == alien->width && table[n]->height == alien->height,
                "invader.spr: the alien's frames differ in size");
    require(alien->width < alien_column_pitch, "invader.spr: the alien is wider than its column");
}

void write_sprite_file(const fs::path &path) {
    const std::vector<owned_block> images = sprite_images();
    block *table[table_size];
    for (int n = 0; n < table_size; ++n) table[n] = images[size_t(n)].get();
    require_sprites_fit(table);
    write_checked_sprite_file(path, master_palette(), images);
}

// ---------------------------------------------------------------------------------------------
// The background

constexpr int skyline_base = 156; // last row of the buildings, just below the ship's row
constexpr int ground_line = 157;  // two bright rows where the bombs come down
constexpr int road_top = 178, road_bottom = 182;

uint8_t sky_colour(int y, pattern_generator &noise) {
    if (noise.below(70) == 0) return master_grey(8 + noise.below(8)); // a star
    return master_shade(hue::violet, (y - first_shown_row) / 4);
}

// Buildings side by side, each with its own width and roof row, windows lit at random.
void draw_skyline(block *picture, pattern_generator &noise) {
    const uint8_t wall = master_shade(hue::blue, 1), lit_window = master_shade(hue::yellow, 9);
    for (int left = 0; left < picture_width;) {
        const int width = 6 + noise.below(13);
        const int roof = 144 + noise.below(11);
        for (int x = left; x < left + width && x < picture_width; ++x) {
            for (int y = roof; y <= skyline_base; ++y) {
                const bool window_place = (x - left) % 2 == 1 && (y - roof) % 2 == 1 &&
                                          x < left + width - 1 && y < skyline_base;
                pixel(picture, x, y) = window_place && noise.below(3) == 0 ? lit_window : wall;
            }
        }
        left += width + noise.below(3);
    }
}

uint8_t ground_colour(int x, int y, pattern_generator &noise) {
    if (y < ground_line + 2) return master_shade(hue::lime, 7 - 2 * (y - ground_line));
    if (y >= road_top && y <= road_bottom) {
        const bool marking = y == (road_top + road_bottom) / 2 && x % 16 < 8;
        return marking ? master_grey(14) : master_grey(4);
    }
    const int depth = (y - ground_line) / 8; // darker shades further down
    return noise.below(4) == 0 ? master_shade(hue::brown, 3 + noise.below(4))
                               : master_shade(hue::green, 5 - depth / 2 + noise.below(3));
}

owned_block background_picture() {
    owned_block picture = new_block(picture_width, picture_height);
    pattern_generator noise(0x1A5Eu);
    for (int y = first_shown_row; y < picture_height; ++y) {
        for (int x = 0; x < picture_width; ++x) {
            pixel(picture.get(), x, y) =
                y < ground_line ? sky_colour(y, noise) : ground_colour(x, y, noise);
        }
    }
    draw_skyline(picture.get(), noise);
    return picture;
}

struct pak_record_counts {
    int runs = 0;     // records of 2-255 pixels of one colour
    int literals = 0; // groups of 2-255 literal pixels
};

// Walks the records after the 4-byte header up to the end record.
pak_record_counts count_pak_records(const std::vector<uint8_t> &bytes) {
    pak_record_counts counts;
    for (size_t at = 4; at + 1 < bytes.size(); at += 2) {
        const uint8_t count = bytes[at], value = bytes[at + 1];
        if (count == 0 && value == 1) break;
        if (count >= 2) counts.runs += 1;
        if (count == 0 && value >= 2) counts.literals += 1, at += value;
    }
    return counts;
}

void write_background(const fs::path &path) {
    const owned_block picture = background_picture();
    require(zstorepak(path.c_str(), picture.get()) == 0, "cannot write " + path.string());
    const owned_block read(zfetchpak(path.c_str()));
    require(same_block(read.get(), picture.get()), path.string() + " reads back changed");
    const pak_record_counts counts = count_pak_records(read_file_bytes(path));
    require(counts.runs > 0 && counts.literals > 0,
            path.string() + " lacks run records or literal groups");
}

} // namespace

void write_invader_files(const fs::path &data_dir) {
    write_sprite_file(data_dir / "invader.spr");
    write_background(data_dir / "invade.pak");
}
