/*
 * Checks the arithmetic that places a PC picture in a window, using tables of hand-worked cases
 * and one sweep over many window sizes. scale_picture gives the picture's rectangle and the
 * whole-number enlargement made before any stretch to it; window_size_for picks the size a window
 * opens at; picture_box gives a mode's shape before any shrinking. Table tests pass their rows to
 * a shared checker, which traces the sizes so that a failure names its case. The window checker
 * also feeds its result back into scale_picture, so the two functions must agree. Nothing here
 * opens a window or keeps state between tests.
 */
#include "sdl/screen_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <span>

namespace frontend {

// Stays outside the unnamed namespace because GoogleTest finds PrintTo by argument-dependent
// lookup, which does not look in there.
void PrintTo(const screen_rect &rect, std::ostream *out) {
    *out << rect.width << "x" << rect.height << " at " << rect.x << "," << rect.y;
}

void PrintTo(const screen_scaling &scaling, std::ostream *out) {
    PrintTo(scaling.picture, out);
    *out << ", enlarged " << scaling.factor_x << "x" << scaling.factor_y << " to "
         << scaling.enlarged_width << "x" << scaling.enlarged_height;
}

namespace {

struct mode {
    int width, height;
};

// Every picture the card scans out: mode 13h, 80x25 text, the VESA modes.
constexpr mode modes[] = {{320, 200}, {720, 400}, {640, 400}, {640, 480}, {800, 600}, {1024, 768}};

// The expected value reads {{x, y, width, height}, factor_x, factor_y, enlarged_width,
// enlarged_height}. In {{160, 0, 1600, 1200}, 5, 6, 1600, 1200} a 320x200 picture is enlarged 5 by
// 6 and sits 160 columns in, half of the 320 that a 1920 wide window has to spare.
struct scaling_case {
    mode image;
    int window_width, window_height;
    screen_scaling expected;
};

void expect_scalings(std::span<const scaling_case> cases, pixel_shape shape) {
    for (const scaling_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.image.width << "x" << c.image.height << " in "
                                        << c.window_width << "x" << c.window_height);
        EXPECT_EQ(
            scale_picture(c.image.width, c.image.height, c.window_width, c.window_height, shape),
            c.expected);
    }
}

// Exactness wins over size: 800x600 in 1920x1080 stays at 1x, though a filtered 1440x1080 would
// fit. For 320x200 the factors go in steps of 5 and 6, since 320 * 5 by 200 * 6 is 1600x1200; a
// 3300x2500 window takes two such steps, 10 and 12. 720x400 would need 20 by 27, so it has no row
// here.
TEST(screen_layout, uses_whole_number_factors_where_the_window_holds_the_exact_four_by_three) {
    const scaling_case cases[] = {
        {{320, 200}, 1600, 1200, {{0, 0, 1600, 1200}, 5, 6, 1600, 1200}},
        {{320, 200}, 1920, 1200, {{160, 0, 1600, 1200}, 5, 6, 1600, 1200}}, // pillar-boxed
        {{320, 200}, 3300, 2500, {{50, 50, 3200, 2400}, 10, 12, 3200, 2400}},
        {{640, 400}, 3200, 2400, {{0, 0, 3200, 2400}, 5, 6, 3200, 2400}},
        {{640, 480}, 960, 720, {{160, 120, 640, 480}, 1, 1, 640, 480}}, // square pixels already
        {{640, 480}, 1920, 1080, {{320, 60, 1280, 960}, 2, 2, 1280, 960}},
        {{800, 600}, 1920, 1080, {{560, 240, 800, 600}, 1, 1, 800, 600}},
        {{1024, 768}, 1024, 768, {{0, 0, 1024, 768}, 1, 1, 1024, 768}},
    };
    expect_scalings(cases, pixel_shape::four_by_three);
}

// The box is a multiple of 4x3. For 1599x1199 the height allows 399 units, giving 1596x1197 with a
// margin of 1 on the left and top. The factors are the box divided by the picture, rounded down:
// 1596 / 320 is 4 and 1197 / 200 is 5. They never fall below 1, so a shrunk picture keeps its own
// size as the enlargement.
TEST(screen_layout, otherwise_fills_the_largest_four_by_three_box_in_two_steps) {
    const scaling_case cases[] = {
        // The default window: 3x3 to 960x600, then filtered to 960x720.
        {{320, 200}, 960, 720, {{0, 0, 960, 720}, 3, 3, 960, 600}},
        {{320, 200}, 1599, 1199, {{1, 1, 1596, 1197}, 4, 5, 1280, 1000}},
        {{320, 200}, 1920, 1080, {{240, 0, 1440, 1080}, 4, 5, 1280, 1000}},
        {{720, 400}, 960, 720, {{0, 0, 960, 720}, 1, 1, 720, 400}},
        {{720, 400}, 1440, 1080, {{0, 0, 1440, 1080}, 2, 2, 1440, 800}},
        {{720, 400}, 1920, 1200, {{160, 0, 1600, 1200}, 2, 3, 1440, 1200}},
        {{640, 400}, 960, 720, {{0, 0, 960, 720}, 1, 1, 640, 400}},
        {{640, 480}, 600, 500, {{0, 25, 600, 450}, 1, 1, 640, 480}}, // a small window shrinks it
        {{320, 200}, 202, 200, {{1, 25, 200, 150}, 1, 1, 320, 200}},
    };
    expect_scalings(cases, pixel_shape::four_by_three);
}

// One factor serves both directions, so the tighter one decides: 720x400 in 1920x1200 could go 3
// times down but only 2 times across, and gets 2.
TEST(screen_layout, square_pixels_take_the_largest_whole_number_factor) {
    const scaling_case cases[] = {
        {{320, 200}, 960, 720, {{0, 60, 960, 600}, 3, 3, 960, 600}},
        {{720, 400}, 960, 720, {{120, 160, 720, 400}, 1, 1, 720, 400}},
        {{720, 400}, 1920, 1200, {{240, 200, 1440, 800}, 2, 2, 1440, 800}},
        {{1024, 768}, 1920, 1200, {{448, 216, 1024, 768}, 1, 1, 1024, 768}},
        {{640, 400}, 320, 400, {{0, 100, 320, 200}, 1, 1, 640, 400}}, // shrunk, its own shape
    };
    expect_scalings(cases, pixel_shape::square);
}

// For every mode and a sweep of window sizes: every row of the mode gets the same number of
// rows in the enlargement and every column the same columns, the enlargement is the largest
// that the picture holds, the picture is 4:3 and centred in the window, and whole-number
// factors are used exactly when they reach 4:3.
TEST(screen_layout, every_mode_gets_even_pixels_at_every_window_size) {
    // The steps of 37 and 41 bring in odd sizes and sizes that are no multiple of 4 or 3, where
    // rounding shows. ASSERT stops at the first bad window instead of reporting thousands.
    for (const mode image : modes) {
        for (int window_width = 640; window_width <= 2560; window_width += 37) {
            for (int window_height = 400; window_height <= 1600; window_height += 41) {
                SCOPED_TRACE(testing::Message() << image.width << "x" << image.height << " in "
                                                << window_width << "x" << window_height);
                const screen_scaling s = scale_picture(image.width, image.height, window_width,
                                                       window_height, pixel_shape::four_by_three);
                const screen_rect &p = s.picture;
                ASSERT_EQ(s.enlarged_width, image.width * s.factor_x);
                ASSERT_EQ(s.enlarged_height, image.height * s.factor_y);
                // Cross-multiplied, so the shape is compared exactly, with no division to round.
                ASSERT_EQ(3 * p.width, 4 * p.height) << "4:3";
                ASSERT_LE(p.x + p.width, window_width);
                ASSERT_LE(p.y + p.height, window_height);
                // This is the far margin less the near one. An odd number of spare pixels leaves
                // one over: 1599 - 2 * 1 - 1596 is 1.
                ASSERT_LE(window_width - 2 * p.x - p.width, 1) << "centred";
                ASSERT_LE(window_height - 2 * p.y - p.height, 1) << "centred";
                if (s.filtered()) {
                    ASSERT_EQ(s.factor_x, std::max(1, p.width / image.width));
                    ASSERT_EQ(s.factor_y, std::max(1, p.height / image.height));
                    // 4:3 boxes grow by 4 columns and 3 rows together, so the box is the largest
                    // when either step would leave the window. 1440x1080 in 1920x1080 has columns
                    // to spare, but 1083 rows do not fit.
                    ASSERT_TRUE(p.width + 4 > window_width || p.height + 3 > window_height)
                        << "the largest 4:3 box";
                } else {
                    ASSERT_GE(s.factor_x, 1);
                    ASSERT_GE(s.factor_y, 1);
                }
            }
        }
    }
}

// The room is the space the desktop offers; the expected size is that of the window, which may be
// smaller.
struct window_case {
    mode image;
    screen_size room;
    screen_size expected;
};

void expect_window_sizes(std::span<const window_case> cases, pixel_shape shape) {
    for (const window_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.image.width << "x" << c.image.height << " with room "
                                        << c.room.width << "x" << c.room.height);
        const screen_size size = window_size_for(c.image.width, c.image.height, shape, c.room);
        EXPECT_EQ(size.width, c.expected.width);
        EXPECT_EQ(size.height, c.expected.height);
        // The picture fills the window it is given, without borders (a shrunk one to within the
        // pixel that rounding its shape takes).
        const screen_rect p =
            scale_picture(c.image.width, c.image.height, size.width, size.height, shape).picture;
        // Rounding example: a 933x700 window for 1024x768 with square pixels calls for 699.75 rows
        // at full width, so the picture can be one row short.
        EXPECT_LE(size.width - p.width, 1);
        EXPECT_LE(size.height - p.height, 1);
    }
}

// 1280x1024 is 5:4, so its width limits a 4:3 picture, to 1280x960; 1920x1080 is limited by its
// height, to 1440x1080.
constexpr screen_size large_desktop{1920, 1200}, wide_desktop{1920, 1080},
    square_desktop{1280, 1024}, small_desktop{1024, 768}, tiny_desktop{800, 600};

// A whole factor is preferred to filling the room: 800x600 opens at its own size on 1280x1024,
// because 2x would need 1600x1200.
TEST(screen_layout, the_window_opens_where_the_mode_fills_it_at_whole_number_factors) {
    const window_case cases[] = {
        {{640, 480}, square_desktop, {1280, 960}}, {{640, 480}, wide_desktop, {1280, 960}},
        {{640, 480}, small_desktop, {640, 480}}, // no room for 2x
        {{320, 200}, large_desktop, {1600, 1200}}, {{800, 600}, large_desktop, {1600, 1200}},
        {{800, 600}, square_desktop, {800, 600}},  {{1024, 768}, wide_desktop, {1024, 768}},
        {{1024, 768}, small_desktop, {1024, 768}},
    };
    expect_window_sizes(cases, pixel_shape::four_by_three);
}

// For the modes up to 720x400 the window is 960x720 where that fits, even if the room holds more,
// as 1920x1200 does. Otherwise it is the largest 4:3 box: 740 rows hold 246 units of 3, giving
// 984x738.
TEST(screen_layout, without_room_for_a_whole_factor_the_window_is_a_filled_four_by_three_box) {
    const window_case cases[] = {
        {{320, 200}, square_desktop, {960, 720}}, {{320, 200}, small_desktop, {960, 720}},
        {{320, 200}, tiny_desktop, {800, 600}},   {{720, 400}, large_desktop, {960, 720}},
        {{720, 400}, tiny_desktop, {800, 600}},   {{640, 400}, wide_desktop, {960, 720}},
        {{1024, 768}, {1024, 740}, {984, 738}}, // a panel takes some of the desktop: shrunk
        {{640, 480}, {500, 900}, {500, 375}},
    };
    expect_window_sizes(cases, pixel_shape::four_by_three);
}

// The factor is not always the largest that fits: 320x200 opens at 3x on 1280x1024, although 4x
// would take only 1280x800.
TEST(screen_layout, with_square_pixels_the_window_takes_the_mode_at_a_whole_factor) {
    const window_case cases[] = {
        {{320, 200}, square_desktop, {960, 600}},
        {{320, 200}, small_desktop, {960, 600}},
        {{720, 400}, large_desktop, {1440, 800}},
        {{720, 400}, square_desktop, {720, 400}},
        {{640, 480}, square_desktop, {1280, 960}},
        {{1024, 768}, {1000, 700}, {933, 700}}, // shrunk, its own shape
    };
    expect_window_sizes(cases, pixel_shape::square);
}

TEST(screen_layout, no_window_size_without_an_image_or_room) {
    EXPECT_EQ(window_size_for(0, 200, pixel_shape::four_by_three, square_desktop), screen_size{});
    EXPECT_EQ(window_size_for(320, 200, pixel_shape::square, screen_size{}), screen_size{});
}

// A single zero side is enough, as the 0x480 window shows, and the result is all zeros.
TEST(screen_layout, nothing_is_placed_without_an_image_or_a_window) {
    EXPECT_EQ(scale_picture(320, 200, 0, 480, pixel_shape::four_by_three), screen_scaling{});
    EXPECT_EQ(scale_picture(0, 0, 640, 480, pixel_shape::square), screen_scaling{});
}

// The width is kept and the height follows from it: 720 * 3 / 4 is 540. Square pixels leave both
// alone.
TEST(screen_layout, the_unshrunk_box_of_a_mode_is_its_four_by_three_or_its_own_size) {
    EXPECT_EQ(picture_box(1024, 768, pixel_shape::four_by_three), (screen_rect{0, 0, 1024, 768}));
    EXPECT_EQ(picture_box(640, 400, pixel_shape::four_by_three), (screen_rect{0, 0, 640, 480}));
    EXPECT_EQ(picture_box(720, 400, pixel_shape::four_by_three), (screen_rect{0, 0, 720, 540}));
    EXPECT_EQ(picture_box(720, 400, pixel_shape::square), (screen_rect{0, 0, 720, 400}));
    EXPECT_EQ(picture_box(0, 400, pixel_shape::four_by_three), screen_rect{});
}

} // namespace
} // namespace frontend
