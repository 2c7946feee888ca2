// The slide show's files, all in the master palette: adreel.spr, the glyph font of its advert
// pages (the glyph of code c in image c: the ROM's 8x8 characters drawn three times as large in
// yellow shades over a brown shadow), and tolvpic.blk and quenpic.blk, the two pictures it puts
// over the title picture's grid at (0, 179) and (300, 179) with colour 0 transparent: a
// terminal and a modem sending its signal.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "builders.h"
#include "sprite_drawing.h"

namespace {

namespace fs = std::filesystem;

constexpr int glyph_count = 128;
constexpr int first_printable = 32, last_printable = 126;
constexpr int scale = 3, shadow = 2;
constexpr int space_width = 12;
constexpr uint32_t rom_font_address = 0xFFA6E;

bool rom_dot(int code, int column, int row) {
    return linear(rom_font_address + uint32_t(code) * 8 + uint32_t(row))[0] & (0x80 >> column);
}

// The columns of the ROM glyph that hold ink, as [first, last]; none for a blank glyph.
bool inked_columns(int code, int &first, int &last) {
    first = 8;
    last = -1;
    for (int column = 0; column < 8; ++column) {
        for (int row = 0; row < 8; ++row) {
            if (!rom_dot(code, column, row)) continue;
            first = std::min(first, column);
            last = std::max(last, column);
        }
    }
    return last >= 0;
}

// A glyph as wide as its ink plus the shadow and one scaled column of spacing; the space is a
// blank of its own width.
owned_block glyph(int code) {
    int first = 0, last = 0;
    if (!inked_columns(code, first, last)) return new_block(space_width, 8 * scale + shadow);
    const int columns = last - first + 1;
    owned_block image = new_block(columns * scale + shadow + scale, 8 * scale + shadow);
    for (int pass = 0; pass < 2; ++pass) {
        const int offset = pass == 0 ? shadow : 0;
        for (int row = 0; row < 8; ++row) {
            const uint8_t colour = pass == 0 ? master_shade(hue::brown, 3)
                                             : master_shade(hue::yellow, 15 - row * 3 / 2);
            for (int column = first; column <= last; ++column) {
                if (!rom_dot(code, column, row)) continue;
                const int x = (column - first) * scale + offset, y = row * scale + offset;
                fill(image.get(), x, y, x + scale - 1, y + scale - 1, colour);
            }
        }
    }
    return image;
}

void write_glyph_font(const fs::path &path) {
    std::vector<owned_block> images(glyph_count);
    for (int code = first_printable; code <= last_printable; ++code)
        images[size_t(code)] = glyph(code);
    write_checked_sprite_file(path, master_palette(), images);
}

// A terminal: a grey monitor whose dark screen shows lines of green text and a cursor, on a
// stand, with a keyboard in front.
owned_block terminal_picture() {
    constexpr int width = 300, height = 180;
    owned_block picture = new_block(width, height);
    fill(picture.get(), 40, 0, 259, 129, master_grey(10));
    fill(picture.get(), 44, 4, 255, 125, master_grey(13));
    fill(picture.get(), 56, 14, 243, 113, master_shade(hue::green, 0));
    pattern_generator words(0x7011);
    for (int line = 0; line < 9; ++line) {
        const int y = 22 + line * 10;
        int x = 64;
        const int end = 64 + words.below(150) + 20;
        while (x < end) {
            const int word = 6 + words.below(24);
            fill(picture.get(), x, y, std::min(x + word, 234), y + 4, master_shade(hue::green, 11));
            x += word + 6;
        }
    }
    fill(picture.get(), 64, 112 - 10, 71, 108, master_shade(hue::lime, 14)); // the cursor
    fill(picture.get(), 130, 130, 169, 141, master_grey(8));
    fill(picture.get(), 20, 146, 279, 175, master_grey(9));
    for (int row = 0; row < 3; ++row) {
        for (int key = 0; key < 20; ++key) {
            const int x = 26 + key * 12 + row * 3, y = 150 + row * 8;
            fill(picture.get(), x, y, x + 9, y + 5, master_grey(14));
        }
    }
    return picture;
}

// A modem with its lights on a blue-grey case, and rings of its signal rising from it.
owned_block modem_picture() {
    constexpr int width = 340, height = 180;
    owned_block picture = new_block(width, height);
    for (int ring = 0; ring < 5; ++ring) {
        const int radius = 30 + ring * 22;
        for (int x = -radius; x <= radius; ++x) {
            for (int thick = 0; thick < 4; ++thick) {
                const int r = radius - thick;
                if (std::abs(x) > r) continue;
                int y = 0;
                while ((y + 1) * (y + 1) + x * x <= r * r) ++y;
                const int py = 120 - y, px = width / 2 + x;
                if (py >= 0 && px >= 0 && px < width)
                    pixel(picture.get(), px, py) = master_shade(hue::sky, 14 - ring * 2);
            }
        }
    }
    fill(picture.get(), 60, 120, 279, 169, master_shade(hue::blue, 5));
    fill(picture.get(), 64, 124, 275, 129, master_shade(hue::blue, 9));
    const hue lights[] = {hue::red, hue::green, hue::green, hue::yellow, hue::red, hue::orange};
    for (int i = 0; i < 6; ++i) {
        const int x = 90 + i * 30;
        fill(picture.get(), x, 145, x + 9, 150, master_shade(lights[i], 13));
    }
    return picture;
}

} // namespace

void write_slide_show_files(const fs::path &data_dir) {
    write_glyph_font(data_dir / "adreel.spr");
    write_checked_block(data_dir / "tolvpic.blk", terminal_picture().get());
    write_checked_block(data_dir / "quenpic.blk", modem_picture().get());
}
