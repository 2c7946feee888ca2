#include "screen_layout.h"

#include <algorithm>
#include <numeric>

namespace frontend {
namespace {

constexpr int driver_scale_width = 640, driver_scale_height = 200;
constexpr screen_size preferred_window{960, 720};

// Where `offset` falls in `length` pixels divided into `steps` equal parts.
int step_of(int offset, int length, int steps) {
    // With 800 pixels and 640 steps, offset 400 gives 320, and offset 800 gives 640, which is held
    // at 639. Offsets before the start are negative and end at 0. The product is taken in 64 bits
    // so that it cannot overflow.
    return std::clamp(static_cast<int>(static_cast<long long>(offset) * steps / length), 0,
                      steps - 1);
}

screen_rect centred(int width, int height, int window_width, int window_height) {
    // When the space left over is odd, the extra pixel goes to the right or the bottom.
    return {(window_width - width) / 2, (window_height - height) / 2, width, height};
}

// The picture centred in the window at `width` x `height`, enlarged by the largest whole numbers
// that stay within that size (at least 1, so a shrunk picture is filtered down).
screen_scaling fitted(int image_width, int image_height, int width, int height, int window_width,
                      int window_height) {
    const int factor_x = std::max(1, width / image_width);
    const int factor_y = std::max(1, height / image_height);
    return {centred(width, height, window_width, window_height), factor_x, factor_y,
            image_width * factor_x, image_height * factor_y};
}

// The smallest whole-number factors that give the image the exact 4:3 shape: w*fx : h*fy = 4:3.
void four_by_three_factors(int image_width, int image_height, int &factor_x, int &factor_y) {
    // For 320x200, across is 960 and down is 800; their common divisor 160 leaves factors of 5 and
    // 6, and so 1600x1200.
    const int across = 3 * image_width, down = 4 * image_height;
    const int common = std::gcd(across, down);
    factor_x = down / common;
    factor_y = across / common;
}

// The smallest picture size at whole-number factors in the chosen shape.
screen_size whole_factor_unit(int image_width, int image_height, pixel_shape shape) {
    if (shape == pixel_shape::square) return {image_width, image_height};
    int factor_x = 0, factor_y = 0;
    four_by_three_factors(image_width, image_height, factor_x, factor_y);
    return {image_width * factor_x, image_height * factor_y};
}

int rounded_up_quotient(int dividend, int divisor) {
    return (dividend + divisor - 1) / divisor;
}

screen_scaling four_by_three(int image_width, int image_height, int window_width,
                             int window_height) {
    int factor_x = 0, factor_y = 0;
    four_by_three_factors(image_width, image_height, factor_x, factor_y);
    const long long unit_width = 1LL * image_width * factor_x;
    const long long unit_height = 1LL * image_height * factor_y;
    // How many times the exact 4:3 unit fits on the tighter axis. 320x200 in 3200x2400 gives 2, so
    // factors of 10 and 12; in 1024x768 it gives 0 and the box below is used.
    const long long times = std::min(window_width / unit_width, window_height / unit_height);
    if (times >= 1) {
        const int width = static_cast<int>(unit_width * times);
        const int height = static_cast<int>(unit_height * times);
        return {centred(width, height, window_width, window_height),
                static_cast<int>(factor_x * times), static_cast<int>(factor_y * times), width,
                height};
    }
    // Counting in units of 4x3 pixels keeps the box exactly 4:3. 1024x768 gives 256 quarters;
    // 320x200 is then enlarged by 3 on both axes to 960x600 and filtered up to 1024x768.
    const int quarters = std::min(window_width / 4, window_height / 3);
    return fitted(image_width, image_height, 4 * quarters, 3 * quarters, window_width,
                  window_height);
}

screen_scaling square(int image_width, int image_height, int window_width, int window_height) {
    // One factor serves both axes, so the pixels stay square; fitted finds the same factor again
    // and no filtering is needed.
    const int times = std::min(window_width / image_width, window_height / image_height);
    if (times >= 1)
        return fitted(image_width, image_height, image_width * times, image_height * times,
                      window_width, window_height);
    // Shrunk to the largest box of the image's own shape.
    const bool width_limits =
        1LL * window_width * image_height <= 1LL * window_height * image_width;
    // The side that limits fills the window and the other follows from the image's shape. 640x400
    // in a 320x300 window is limited by its width and becomes 320x200.
    const int width = width_limits
                          ? window_width
                          : static_cast<int>(1LL * window_height * image_width / image_height);
    const int height = width_limits
                           ? static_cast<int>(1LL * window_width * image_height / image_width)
                           : window_height;
    return fitted(image_width, image_height, width, height, window_width, window_height);
}

} // namespace

screen_rect picture_box(int image_width, int image_height, pixel_shape shape) {
    if (image_width <= 0 || image_height <= 0) return {};
    if (shape == pixel_shape::square) return {0, 0, image_width, image_height};
    // The division rounds up, so that three quarters of the width never falls below the image's
    // height: 320x400 gives 534, and 534 * 3 / 4 is 400. For 320x200 the image's own width is
    // larger than 267, and the box is 320x240.
    const int width = std::max(image_width, (image_height * 4 + 2) / 3);
    return {0, 0, width, width * 3 / 4};
}

screen_scaling scale_picture(int image_width, int image_height, int window_width, int window_height,
                             pixel_shape shape) {
    if (image_width <= 0 || image_height <= 0 || window_width <= 0 || window_height <= 0) return {};
    if (shape == pixel_shape::square)
        return square(image_width, image_height, window_width, window_height);
    return four_by_three(image_width, image_height, window_width, window_height);
}

screen_size window_size_for(int image_width, int image_height, pixel_shape shape,
                            screen_size room) {
    if (image_width <= 0 || image_height <= 0 || room.width <= 0 || room.height <= 0) return {};
    const screen_size unit = whole_factor_unit(image_width, image_height, shape);
    const screen_rect box = picture_box(image_width, image_height, shape);
    const screen_size goal{std::max(preferred_window.width, box.width),
                           std::max(preferred_window.height, box.height)};
    // Either axis reaching the goal is enough: with square pixels the mode's own shape is not
    // the goal's.
    const int reaching = std::min(rounded_up_quotient(goal.width, unit.width),
                                  rounded_up_quotient(goal.height, unit.height));
    const int fitting = std::min(room.width / unit.width, room.height / unit.height);
    if (const int times = std::min(reaching, fitting); times >= 1)
        return {unit.width * times, unit.height * times};
    const screen_scaling filled =
        scale_picture(image_width, image_height, std::min(goal.width, room.width),
                      std::min(goal.height, room.height), shape);
    return {filled.picture.width, filled.picture.height};
}

std::optional<pointer_position> pointer_on_driver_scale(const screen_rect &picture, int x, int y) {
    // step_of divides by these sizes, so an empty picture has to be turned away first.
    if (picture.width <= 0 || picture.height <= 0) return std::nullopt;
    return pointer_position{step_of(x - picture.x, picture.width, driver_scale_width),
                            step_of(y - picture.y, picture.height, driver_scale_height)};
}

} // namespace frontend
