#include "screen_layout.h"

#include <algorithm>

namespace frontend {
namespace {

// The smallest 4:3 box that holds the picture without shrinking it in either direction.
int four_by_three_width(int image_width, int image_height) {
    return std::max(image_width, (image_height * 4 + 2) / 3);
}

constexpr int driver_scale_width = 640, driver_scale_height = 200;

// Where `offset` falls in `length` pixels divided into `steps` equal parts.
int step_of(int offset, int length, int steps) {
    return std::clamp(static_cast<int>(static_cast<long long>(offset) * steps / length), 0,
                      steps - 1);
}

screen_rect centred(int width, int height, int window_width, int window_height) {
    return {(window_width - width) / 2, (window_height - height) / 2, width, height};
}

} // namespace

screen_rect picture_box(int image_width, int image_height) {
    if (image_width <= 0 || image_height <= 0) return {};
    const int width = four_by_three_width(image_width, image_height);
    return {0, 0, width, width * 3 / 4};
}

screen_rect place_picture(int image_width, int image_height, int window_width, int window_height) {
    if (image_width <= 0 || image_height <= 0 || window_width <= 0 || window_height <= 0) return {};
    const screen_rect box = picture_box(image_width, image_height);
    const int width = box.width, height = box.height;
    const int scale = std::min(window_width / width, window_height / height);
    if (scale >= 1) return centred(width * scale, height * scale, window_width, window_height);
    const int fitted_width = std::min(window_width, window_height * 4 / 3);
    return centred(fitted_width, fitted_width * 3 / 4, window_width, window_height);
}

std::optional<pointer_position> pointer_on_driver_scale(const screen_rect &picture, int x, int y) {
    if (picture.width <= 0 || picture.height <= 0) return std::nullopt;
    return pointer_position{step_of(x - picture.x, picture.width, driver_scale_width),
                            step_of(y - picture.y, picture.height, driver_scale_height)};
}

} // namespace frontend
