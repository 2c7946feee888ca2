// Where the picture goes in the window and how it is enlarged. The PC's monitor is 4:3, whatever
// the mode's pixel grid, so 320x200 shows as 320x240 and 80x25 text (720x400) as 720x540. Every
// pixel of the mode gets the same size on the screen: whole-number factors on both axes where the
// window holds the exact 4:3 at such factors (5x6 for 320x200 in 1600x1200), otherwise the
// largest 4:3 box the window holds, reached in two steps: the largest whole-number enlargement
// that fits it (nearest neighbour), then linear filtering to its size ("sharp bilinear"). With
// square pixels chosen, the mode is shown at the largest whole-number factor alone.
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

enum class pixel_shape { four_by_three, square };

// The picture's place in the window and its whole-number enlargement (nearest neighbour) to
// enlarged_width x enlarged_height. Where that is not the place's size, linear filtering takes
// the enlarged picture the rest of the way.
struct screen_scaling {
    screen_rect picture;
    int factor_x = 0, factor_y = 0;
    int enlarged_width = 0, enlarged_height = 0;
    bool filtered() const {
        return enlarged_width != picture.width || enlarged_height != picture.height;
    }
    friend bool operator==(const screen_scaling &, const screen_scaling &) = default;
};

// The picture's box at a factor of 1: the smallest window that shows it unshrunk.
screen_rect picture_box(int image_width, int image_height, pixel_shape shape);

struct screen_size {
    int width = 0;
    int height = 0;
    friend bool operator==(const screen_size &, const screen_size &) = default;
};

// The window size to give a picture on a desktop with `room` for the window: the smallest
// whole-number enlargement (of the exact 4:3, or with square pixels of the mode itself) that is
// at least 960x720 and at least the picture's box, or where the room is short the largest such
// enlargement that fits; where not even one fits, the largest box of the picture's shape within
// 960x720 and the room, which the picture then fills filtered. Nothing (all zero) for an empty
// image or room.
screen_size window_size_for(int image_width, int image_height, pixel_shape shape, screen_size room);

// A window smaller than the picture's box gets the largest box of its shape that fits, filtered.
// Nothing is placed (all zero) for an empty image or window.
screen_scaling scale_picture(int image_width, int image_height, int window_width, int window_height,
                             pixel_shape shape);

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
