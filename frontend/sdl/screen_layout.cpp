#include "screen_layout.h"

#include <algorithm>

namespace frontend {
namespace {

// The smallest 4:3 box that holds the picture without shrinking it in either direction.
int four_by_three_width(int image_width, int image_height) {
    return std::max(image_width, (image_height * 4 + 2) / 3);
}

screen_rect centred(int width, int height, int window_width, int window_height) {
    return {(window_width - width) / 2, (window_height - height) / 2, width, height};
}

} // namespace

screen_rect place_picture(int image_width, int image_height, int window_width, int window_height) {
    if (image_width <= 0 || image_height <= 0 || window_width <= 0 || window_height <= 0) return {};
    const int width = four_by_three_width(image_width, image_height);
    const int height = width * 3 / 4;
    const int scale = std::min(window_width / width, window_height / height);
    if (scale >= 1) return centred(width * scale, height * scale, window_width, window_height);
    const int fitted_width = std::min(window_width, window_height * 4 / 3);
    return centred(fitted_width, fitted_width * 3 / 4, window_width, window_height);
}

} // namespace frontend
