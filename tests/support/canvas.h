// A small block to draw into, with helpers that show what the primitives drew.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "machine.h"
#include "zbk.h"

// Pixel (x, y) of the current drawing target (the screen after a mode set).
inline uint8_t &target_pixel(int x, int y) {
    return ztargetbits[y * ztargetwidth + x];
}

// A block target of the given size, every pixel set to `background`, selected as the drawing
// target (which also sets the clip to the whole block).
class canvas {
  public:
    canvas(int width, int height, uint8_t background = 0)
        : storage_(4 + width * height + 1, background), background_(background) {
        block header{static_cast<int16_t>(width), static_cast<int16_t>(height)};
        std::memcpy(storage_.data(), &header, sizeof header);
        zselecttarget(as_block());
    }

    block *as_block() { return reinterpret_cast<block *>(storage_.data()); }
    int width() const { return reinterpret_cast<const block *>(storage_.data())->width; }
    int height() const { return reinterpret_cast<const block *>(storage_.data())->height; }
    uint8_t at(int x, int y) const { return storage_[4 + y * width() + x]; }
    uint8_t &at(int x, int y) { return storage_[4 + y * width() + x]; }
    const std::vector<uint8_t> &bytes() const { return storage_; }

    // The canvas as text, one line per row: '.' for the background, '#' for any other colour.
    std::string picture() const {
        std::string text;
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x) text += at(x, y) == background_ ? '.' : '#';
            text += '\n';
        }
        return text;
    }

    // Positions of the pixels that differ from the background, row by row.
    std::vector<std::pair<int, int>> drawn() const {
        std::vector<std::pair<int, int>> points;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                if (at(x, y) != background_) points.emplace_back(x, y);
        return points;
    }

  private:
    std::vector<uint8_t> storage_;
    uint8_t background_;
};
