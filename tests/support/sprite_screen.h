// What a saved screen shows of a sprite file's images: the images and palette as the toolkit's
// reader gives them, and how much of an image the screen shows at a place.
#pragma once

#include <array>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "headless_run.h"
#include "zbk.h"

// 8-bit RGB as the card scans a palette entry out.
using rgb = std::array<int, 3>;

inline bool same_colour(const rgb &a, const rgb &b) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > 4) return false;
    return true;
}

class sprite_file_images {
  public:
    sprite_file_images(const std::filesystem::path &sprite_file, int last_image)
        : table_(size_t(last_image) + 1, nullptr), last_(last_image) {
        zfetchsprites(colours_, sprite_file.c_str(), table_.data(), 0, last_image);
    }
    ~sprite_file_images() { zdiscardsprites(table_.data(), 0, last_); }
    sprite_file_images(const sprite_file_images &) = delete;
    sprite_file_images &operator=(const sprite_file_images &) = delete;

    const block *image(int n) const { return table_[size_t(n)]; }
    rgb colour(uint8_t index) const {
        auto scan = [](uint8_t level) { return level * 255 / 63; };
        return {scan(colours_[3 * index]), scan(colours_[3 * index + 1]),
                scan(colours_[3 * index + 2])};
    }

  private:
    palette colours_{};
    std::vector<block *> table_;
    int last_;
};

// Share of an image's opaque pixels that the screen shows at (x, y); pixels off the screen
// count as not shown.
inline double shown_share(const screen_picture &screen, const sprite_file_images &images, int n,
                          int x, int y) {
    const block *image = images.image(n);
    int opaque = 0, shown = 0;
    for (int row = 0; row < image->height; ++row) {
        for (int column = 0; column < image->width; ++column) {
            const uint8_t index = block_pixels(image)[row * image->width + column];
            if (index == 0) continue;
            ++opaque;
            const int sx = x + column, sy = y + row;
            if (sx >= 0 && sx < screen.width && sy >= 0 && sy < screen.height &&
                same_colour(screen.at(sx, sy), images.colour(index)))
                ++shown;
        }
    }
    return opaque ? double(shown) / opaque : 0;
}

// Top-left corners where the screen shows all of image n, searched over the whole screen and a
// margin of the image's size around it.
inline std::vector<std::array<int, 2>> places_showing(const screen_picture &screen,
                                                      const sprite_file_images &images, int n) {
    std::vector<std::array<int, 2>> places;
    const block *image = images.image(n);
    for (int y = -image->height; y < screen.height; ++y)
        for (int x = -image->width; x < screen.width; ++x)
            if (shown_share(screen, images, n, x, y) == 1.0) places.push_back({x, y});
    return places;
}
