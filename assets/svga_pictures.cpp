// The SVGA programs' pictures, in the master palette: zbk1.pcx and zbk2.pcx, which the SVGA
// drawing demo pastes at random places, and veltrix.bmp, the slide show's title picture. The
// PCX pictures are mostly colours of C0h and above in rows wider than 63 pixels, so that their
// files hold long runs of the values that always need a run code, and single such pixels.
#include <string>

#include "builders.h"
#include "drawing.h"
#include "generator_support.h"

namespace {

namespace fs = std::filesystem;

// Capital letters 5 pixels wide and 7 high.
const char *const *letter_rows(char letter) {
    static const char *const z[] = {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"};
    static const char *const b[] = {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."};
    static const char *const k[] = {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"};
    static const char *const v[] = {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."};
    static const char *const e[] = {"#####", "#....", "#....", "####.", "#....", "#....", "#####"};
    static const char *const l[] = {"#....", "#....", "#....", "#....", "#....", "#....", "#####"};
    static const char *const t[] = {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."};
    static const char *const r[] = {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"};
    static const char *const i[] = {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"};
    static const char *const x[] = {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"};
    switch (letter) {
    case 'Z':
        return z;
    case 'B':
        return b;
    case 'K':
        return k;
    case 'V':
        return v;
    case 'E':
        return e;
    case 'L':
        return l;
    case 'T':
        return t;
    case 'R':
        return r;
    case 'I':
        return i;
    default:
        return x;
    }
}
constexpr int letter_width = 5, letter_height = 7;

// The text in letters of scale x scale pixels, one letter's width apart; each letter row gets
// the colour shade(row).
template <typename Shade>
void paint_text(block *picture, const std::string &text, int x, int y, int scale, Shade shade) {
    for (char letter : text) {
        const char *const *rows = letter_rows(letter);
        for (int row = 0; row < letter_height; ++row) {
            for (int column = 0; column < letter_width; ++column) {
                if (rows[row][column] != '#') continue;
                const int left = x + column * scale, top = y + row * scale;
                fill(picture, left, top, left + scale - 1, top + scale - 1, shade(row));
            }
        }
        x += (letter_width + 1) * scale;
    }
}

int text_width(const std::string &text, int scale) {
    return int(text.size()) * (letter_width + 1) * scale - scale;
}

// Bands of magenta over a pink frame, "ZBK" in light skin shades with a brown shadow, and a
// strip of sparks of single light pixels.
owned_block first_picture() {
    constexpr int width = 200, height = 120, scale = 6;
    owned_block picture = new_block(width, height);
    fill(picture.get(), 0, 0, width - 1, height - 1, master_shade(hue::pink, 9));
    for (int y = 4; y < height - 4; ++y) {
        fill(picture.get(), 4, y, width - 5, y,
             master_shade(hue::magenta, 2 + (y - 4) * 12 / (height - 8)));
    }
    const std::string text = "ZBK";
    const int x = (width - text_width(text, scale)) / 2, y = 22;
    paint_text(picture.get(), text, x + 3, y + 3, scale,
               [](int) { return master_shade(hue::brown, 2); });
    paint_text(picture.get(), text, x, y, scale,
               [](int row) { return master_shade(hue::skin, 15 - row); });
    pattern_generator sparks(0x2b1);
    for (int i = 0; i < 120; ++i) {
        const uint8_t shade = master_shade(hue::pink, 8 + sparks.below(8));
        const auto at = sparks.place(width - 12, 32);
        pixel(picture.get(), 6 + at.x, 80 + at.y) = shade;
    }
    return picture;
}

// A brown and skin chequer with light edges, and "ZBK" small in white across a dark band.
owned_block second_picture() {
    constexpr int width = 160, height = 100, cell = 20, scale = 3;
    owned_block picture = new_block(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool dark = (x / cell + y / cell) % 2 != 0;
            const int shade = 4 + (x % cell + y % cell) / 4;
            pixel(picture.get(), x, y) = master_shade(dark ? hue::brown : hue::skin, shade);
        }
    }
    fill(picture.get(), 0, 38, width - 1, 61, master_shade(hue::magenta, 1));
    const std::string text = "ZBK";
    paint_text(picture.get(), text, (width - text_width(text, scale)) / 2, 40, scale,
               [](int) { return uint8_t(15); });
    return picture;
}

// A night sky from dark blue at the top, stars, "VELTRIX" in yellow shades over a violet shadow,
// and below the horizon a cyan grid that runs to the vanishing point. The slide show covers
// rows 179-358 with two block pictures and shows only rows 0-371 once its band is open.
owned_block title_picture() {
    constexpr int width = 640, height = 480, scale = 12, horizon = 150;
    owned_block picture = new_block(width, height);
    for (int y = 0; y < horizon; ++y) {
        fill(picture.get(), 0, y, width - 1, y, master_shade(hue::blue, y * 9 / horizon));
    }
    pattern_generator stars(0x7e17);
    for (int i = 0; i < 300; ++i) {
        const uint8_t shade = master_grey(8 + stars.below(8));
        const auto at = stars.place(width, horizon - 10);
        pixel(picture.get(), at.x, at.y) = shade;
    }
    const std::string title = "VELTRIX";
    const int x = (width - text_width(title, scale)) / 2, y = 30;
    paint_text(picture.get(), title, x + 5, y + 5, scale,
               [](int) { return master_shade(hue::violet, 3); });
    paint_text(picture.get(), title, x, y, scale,
               [](int row) { return master_shade(hue::yellow, 15 - row); });
    fill(picture.get(), 0, horizon, width - 1, height - 1, master_shade(hue::violet, 1));
    fill(picture.get(), 0, horizon, width - 1, horizon, master_shade(hue::cyan, 14));
    for (int y = horizon + 1; y < height; ++y) {
        const int depth = y - horizon;
        for (int column = -40; column <= 40; ++column) {
            const int gx = width / 2 + column * 16 * depth / 40;
            if (gx >= 0 && gx < width) pixel(picture.get(), gx, y) = master_shade(hue::cyan, 10);
        }
    }
    // Rows of the grid grow further apart towards the viewer.
    for (int k = 1; horizon + 2 * k * k < height; ++k) {
        fill(picture.get(), 0, horizon + 2 * k * k, width - 1, horizon + 2 * k * k,
             master_shade(hue::teal, 9));
    }
    return picture;
}

// A row with more than 63 equal pixels of C0h or more: a value that always needs a run code, in
// a run longer than one code covers.
bool has_long_high_run(const block *picture) {
    for (int y = 0; y < picture->height; ++y) {
        const uint8_t *row = block_pixels(picture) + y * picture->width;
        for (int x = 0, run = 1; x + 1 < picture->width; ++x) {
            run = row[x] == row[x + 1] ? run + 1 : 1;
            if (run > 63 && row[x] >= 0xc0) return true;
        }
    }
    return false;
}

void write_demo_picture(const fs::path &path, const block *picture) {
    require(has_long_high_run(picture), path.string() + " does not exercise the run coding");
    write_checked_picture(path, picture, zstorepcx, zfetchpcx);
}

} // namespace

void write_svga_pictures(const fs::path &data_dir) {
    write_demo_picture(data_dir / "zbk1.pcx", first_picture().get());
    write_demo_picture(data_dir / "zbk2.pcx", second_picture().get());
    write_checked_picture(data_dir / "veltrix.bmp", title_picture().get(), zstorebmp, zfetchbmp);
}
