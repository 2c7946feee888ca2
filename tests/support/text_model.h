// What text drawing should leave in a target, worked out pixel by pixel from glyph pictures
// ('#' ink, '.' paper), the text mode and colours and the clip rectangle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "font_file.h"
#include "zbk.h"

// The ROM font's glyph of a code as a picture, read from the BIOS table.
inline glyph_rows rom_glyph(int code) {
    const uint8_t *bytes = linear(0xFFA6E + code * 8);
    glyph_rows rows;
    for (int row = 0; row < 8; ++row) {
        std::string line;
        for (int column = 0; column < 8; ++column)
            line += bytes[row] & (0x80 >> column) ? '#' : '.';
        rows.push_back(line);
    }
    return rows;
}

struct clip_rectangle {
    int left, top, right, bottom;
};

class text_model {
  public:
    text_model(int width, int height, uint8_t background)
        : width_(width), pixels_(size_t(width) * height, background) {}

    // Draws the picture at (x, y) under the current text state and the given clip.
    void draw(const glyph_rows &rows, int x, int y, const clip_rectangle &clip) {
        for (size_t row = 0; row < rows.size(); ++row) {
            for (size_t column = 0; column < rows[row].size(); ++column) {
                const int px = x + int(column), py = y + int(row);
                if (px < clip.left || px > clip.right || py < clip.top || py > clip.bottom)
                    continue;
                const bool ink = rows[row][column] == '#';
                if (ink && ztextmode != 1) at(px, py) = uint8_t(ztextink);
                if (!ink && ztextmode != 0) at(px, py) = uint8_t(ztextpaper);
            }
        }
    }
    uint8_t &at(int x, int y) { return pixels_[size_t(y) * width_ + x]; }
    const std::vector<uint8_t> &pixels() const { return pixels_; }

  private:
    int width_;
    std::vector<uint8_t> pixels_;
};
