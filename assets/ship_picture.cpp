// ship.pcx, the far picture of the parallax demo over a picture: 640x400 in the parallax
// (master) palette, larger than the demo's window both ways. Deep space darkening upwards with
// stars, a shaded planet, and a long starship across the middle, so that the slower far layer's
// movement shows under the tile layer.
#include <algorithm>

#include "builders.h"
#include "drawing.h"

namespace {

constexpr int width = 640, height = 400;

void paint_space(block *picture) {
    for (int y = 0; y < height; ++y) {
        fill(picture, 0, y, width - 1, y, master_shade(hue::violet, y * 6 / height));
    }
    pattern_generator stars(0x5a1d);
    for (int i = 0; i < 500; ++i) {
        const uint8_t shade = master_grey(6 + stars.below(10));
        const auto at = stars.place(width, height);
        pixel(picture, at.x, at.y) = shade;
    }
}

// A disc lit from the upper left: the shade falls with the distance from the lit point.
void paint_planet(block *picture, int cx, int cy, int radius) {
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            const int dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy > radius * radius) continue;
            const int lx = x - (cx - radius / 2), ly = y - (cy - radius / 2);
            const int shade = 15 - std::min(15, (lx * lx + ly * ly) * 15 / (4 * radius * radius));
            pixel(picture, x, y) = master_shade(hue::orange, shade);
        }
    }
}

// A hull that is an ellipse shaded from a light top to a dark keel, a bridge, a row of lit
// windows and two engines with cyan flames at the stern (left).
void paint_ship(block *picture) {
    constexpr int cx = 330, cy = 240, half_length = 220, half_height = 44;
    for (int y = cy - half_height; y <= cy + half_height; ++y) {
        for (int x = cx - half_length; x <= cx + half_length; ++x) {
            const int dx = x - cx, dy = y - cy;
            if (dx * dx * half_height * half_height + dy * dy * half_length * half_length >
                half_length * half_length * half_height * half_height) {
                continue;
            }
            pixel(picture, x, y) = master_grey(14 - (dy + half_height) * 12 / (2 * half_height));
        }
    }
    fill(picture, cx - 40, cy - half_height - 22, cx + 60, cy - half_height + 6, master_grey(10));
    fill(picture, cx - 30, cy - half_height - 16, cx + 50, cy - half_height - 10,
         master_shade(hue::sky, 12));
    for (int x = cx - 180; x <= cx + 180; x += 12) {
        fill(picture, x, cy - 6, x + 5, cy - 2, master_shade(hue::yellow, 14));
    }
    for (int engine : {cy - 24, cy + 12}) {
        fill(picture, cx - half_length - 30, engine, cx - half_length + 20, engine + 14,
             master_grey(5));
        for (int flame = 0; flame < 48; ++flame) {
            const int reach = 8 - flame / 6;
            fill(picture, cx - half_length - 31 - flame, engine + 7 - reach / 2,
                 cx - half_length - 31 - flame, engine + 7 + reach / 2,
                 master_shade(hue::cyan, 15 - flame / 4));
        }
    }
}

} // namespace

void write_ship_picture(const std::filesystem::path &data_dir) {
    owned_block picture = new_block(width, height);
    paint_space(picture.get());
    paint_planet(picture.get(), 500, 100, 70);
    paint_ship(picture.get());
    write_checked_picture(data_dir / "ship.pcx", picture.get(), zstorepcx, zfetchpcx);
}
