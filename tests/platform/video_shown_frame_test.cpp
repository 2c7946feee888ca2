// What the display shows (shown_frame): each frame as video memory stood when the frame's
// retrace began, so that what a program does inside the retrace is never seen half done; a frame
// the program never waited for is taken when the front end first looks in it; a mode set shows
// at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>

#include "bios_calls.h"
#include "bus.h"
#include "machine.h"
#include "runtime.h"

namespace {

constexpr int width = 320;
constexpr int cursor_size = 4;
constexpr uint8_t background = 1, cursor_colour = 15;
// A 70 Hz frame in clock counts, a little more than the whole.
constexpr uint64_t frame_counts = virtual_pc::pit_input_hz / 70 + 1;

class shown_frame : public testing::Test {
  protected:
    void SetUp() override {
        virtual_pc::use_virtual_clock();
        // An earlier case's retrace waits are long past, as in a process of its own.
        virtual_pc::advance_clock(virtual_pc::pit_input_hz / 2);
        set_video_mode(0x13);
        std::memset(linear(0xA0000), background, width * 200);
    }
};

void paint_cursor(int x, uint8_t colour) {
    for (int row = 0; row < cursor_size; ++row)
        std::memset(linear(0xA0000) + (100 + row) * width + x, colour, cursor_size);
}

// As a program waits for the next retrace to begin.
void wait_for_retrace_start() {
    while (port_in(0x3DA) & 0x08) {
    }
    while (!(port_in(0x3DA) & 0x08)) {
    }
}

// The cursor pixels a picture shows, and where the leftmost is.
struct cursor_seen {
    int pixels = 0;
    int x = -1;
};
cursor_seen find_cursor(const virtual_pc::screen_image &image) {
    cursor_seen seen;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t *p = &image.rgb[(size_t(y) * image.width + x) * 3];
            if (p[0] == 255 && p[1] == 255 && p[2] == 255) {
                ++seen.pixels;
                if (seen.x < 0 || x < seen.x) seen.x = x;
            }
        }
    }
    return seen;
}

// The program moves its cursor a pixel a frame, erasing and redrawing it inside the retrace, and
// draws for most of the frame after it. The front end first looks in each frame at the worst
// moment, the cursor erased and not yet redrawn, and again at every step after; now and then the
// host holds the program up there for a whole frame. The front end always sees the whole
// cursor, and a new place each frame.
TEST_F(shown_frame, never_shows_what_the_program_does_inside_the_retrace_half_done) {
    constexpr int frames = 40;
    std::set<int> places;
    int half_done = 0, looks = 0;
    auto look = [&] {
        const cursor_seen seen = find_cursor(virtual_pc::shown_frame());
        ++looks;
        if (seen.pixels != cursor_size * cursor_size) ++half_done;
        places.insert(seen.x);
    };
    paint_cursor(0, cursor_colour);
    for (int frame = 1; frame <= frames; ++frame) {
        wait_for_retrace_start();
        paint_cursor(frame - 1, background);
        look(); // the front end's first look in this frame: the cursor erased
        if (frame % 10 == 0) {
            virtual_pc::advance_clock(frame_counts); // the host held the program up
            look();
        }
        paint_cursor(frame, cursor_colour);
        look();
        for (int part = 0; part < 4; ++part) {
            virtual_pc::advance_clock(frame_counts / 6); // the rest of the frame's drawing
            linear(0xA0000)[10 * width + (frame * 4 + part) % width] = 7;
            look();
        }
    }
    EXPECT_EQ(half_done, 0) << "of " << looks << " looks";
    EXPECT_GE(places.size(), size_t(frames - 1)) << "a new picture each frame";
}

// A program that never reads the retrace status: the frame is taken when the front end first
// looks in it, and writes later in the same frame show in the next.
TEST_F(shown_frame, a_frame_nobody_waited_for_is_taken_at_the_first_look) {
    virtual_pc::advance_clock(frame_counts);
    paint_cursor(50, cursor_colour);
    EXPECT_EQ(find_cursor(virtual_pc::shown_frame()).x, 50);
    paint_cursor(50, background);
    paint_cursor(60, cursor_colour);
    EXPECT_EQ(find_cursor(virtual_pc::shown_frame()).x, 50) << "the same frame";
    EXPECT_EQ(find_cursor(virtual_pc::scan_out()).x, 60) << "the card as it stands";
    virtual_pc::advance_clock(frame_counts);
    EXPECT_EQ(find_cursor(virtual_pc::shown_frame()).x, 60);
}

TEST_F(shown_frame, a_mode_set_shows_at_once) {
    EXPECT_EQ(virtual_pc::shown_frame().width, width);
    set_video_mode(0x03);
    EXPECT_EQ(virtual_pc::shown_frame().width, 720);
    ASSERT_EQ(call_video_bios(0x4F02, 0x101).eax & 0xFFFF, 0x004Fu);
    EXPECT_EQ(virtual_pc::shown_frame().width, 640);
}

} // namespace
