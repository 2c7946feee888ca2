// A small block target with polygon tables reserved for its height, and the polygon as text.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "canvas.h"

class polygon_canvas : public canvas {
  public:
    polygon_canvas(int width, int height) : canvas(width, height) {
        virtual_pc::use_virtual_clock();
        zselecttarget(as_block());
        // The tables are global: a later canvas takes them over from an earlier one.
        zreleasepoly();
        zreservepoly(height);
    }
    ~polygon_canvas() { zreleasepoly(); }

    // The canvas as text, one line per row: '.' for colour 0, else the colour's last digit.
    std::string colours() const {
        std::string text;
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x)
                text += at(x, y) == 0 ? '.' : char('0' + at(x, y) % 10);
            text += '\n';
        }
        return text;
    }
};

inline std::vector<polypoint> polygon(std::initializer_list<polypoint> points) {
    return points;
}

// Rows of text joined with line breaks, as canvas::colours gives them.
inline std::string rows(std::initializer_list<const char *> lines) {
    std::string text;
    for (const char *line : lines) text += std::string(line) + "\n";
    return text;
}
