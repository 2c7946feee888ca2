// Where the picture goes in the window. The PC's monitor is 4:3, whatever the mode's pixel
// grid, so 320x200 shows as 320x240 and 80x25 text (720x400) as 720x540, each multiplied by the
// largest whole number that fits the window, centred with black borders around it.
#pragma once

#include <optional>

namespace frontend {

struct screen_rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const screen_rect &, const screen_rect &) = default;
};

// The picture's 4:3 box at a factor of 1: the smallest window that shows it unshrunk.
screen_rect picture_box(int image_width, int image_height);

// A window smaller than the picture's 4:3 size gets the largest 4:3 box that fits.
screen_rect place_picture(int image_width, int image_height, int window_width, int window_height);

// A point of the window (in the same pixels as the picture's rectangle) on the mouse driver's
// 640x200 scale: the picture spans the whole scale and points beyond it are held at its edge.
// Nothing while there is no picture.
struct pointer_position {
    int x = 0;
    int y = 0;
    friend bool operator==(const pointer_position &, const pointer_position &) = default;
};
std::optional<pointer_position> pointer_on_driver_scale(const screen_rect &picture, int x, int y);

} // namespace frontend
