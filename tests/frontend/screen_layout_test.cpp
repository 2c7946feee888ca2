#include "sdl/screen_layout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace frontend {

void PrintTo(const screen_rect &rect, std::ostream *out) {
    *out << rect.width << "x" << rect.height << " at " << rect.x << "," << rect.y;
}

namespace {

struct layout_case {
    int image_width, image_height, window_width, window_height;
    screen_rect expected;
};

TEST(screen_layout, shows_every_mode_at_four_by_three_scaled_by_whole_numbers) {
    const layout_case cases[] = {
        {320, 200, 640, 480, {0, 0, 640, 480}}, // mode 13h doubled: rows 1.2 times higher
        {320, 200, 960, 720, {0, 0, 960, 720}},
        {320, 200, 1000, 800, {20, 40, 960, 720}},    // centred in a larger window
        {320, 200, 1920, 1080, {320, 60, 1280, 960}}, // pillar-boxed in a wide window
        {320, 200, 1280, 500, {320, 10, 640, 480}},   // the height limits the scale
        {720, 400, 960, 720, {120, 90, 720, 540}},    // 80x25 text
        {720, 400, 1440, 1080, {0, 0, 1440, 1080}},
        {640, 480, 1280, 960, {0, 0, 1280, 960}},   // square pixels stay square
        {640, 480, 960, 720, {160, 120, 640, 480}}, // VESA 101h, letterboxed
        {800, 600, 1920, 1080, {560, 240, 800, 600}},
        {1024, 768, 1024, 768, {0, 0, 1024, 768}},
        {640, 400, 640, 480, {0, 0, 640, 480}},
        {360, 480, 640, 480, {0, 0, 640, 480}},  // tall modes are never shrunk in height
        {320, 200, 200, 200, {0, 25, 200, 150}}, // a window below 1x fits a 4:3 box
        {320, 200, 0, 480, {}},
        {0, 0, 640, 480, {}},
    };
    for (const layout_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.image_width << "x" << c.image_height << " in "
                                        << c.window_width << "x" << c.window_height);
        EXPECT_EQ(place_picture(c.image_width, c.image_height, c.window_width, c.window_height),
                  c.expected);
    }
}

TEST(screen_layout, the_unshrunk_box_of_a_mode_is_its_four_by_three_size) {
    EXPECT_EQ(picture_box(1024, 768), (screen_rect{0, 0, 1024, 768}));
    EXPECT_EQ(picture_box(800, 600), (screen_rect{0, 0, 800, 600}));
    EXPECT_EQ(picture_box(640, 400), (screen_rect{0, 0, 640, 480}));
    EXPECT_EQ(picture_box(0, 400), screen_rect{});
}

} // namespace
} // namespace frontend
