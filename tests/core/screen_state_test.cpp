/*
 * Checks the drawing state that the library keeps in globals: the target's pixels and size, the
 * clip rectangle, the colour and the video mode. A test calls a routine, then reads these globals,
 * the pixels or the virtual clock to see what changed and what stayed. The state outlives a test
 * within one process, so tests that depend on it first set a known point with zstartvga or a
 * canvas, or skip themselves unless they run alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "canvas.h"
#include "own_process.h"

namespace {

// Both edges are inclusive: the whole 320x200 screen is {0, 0, 319, 199}.
struct clip_values {
    int left, top, right, bottom;
    bool operator==(const clip_values &) const = default;
};

clip_values current_clip() {
    return {zclipleft, zcliptop, zclipright, zclipbottom};
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// clip_values; without it a failure would print raw bytes.
void PrintTo(const clip_values &c, std::ostream *os) {
    *os << "(" << c.left << ", " << c.top << ", " << c.right << ", " << c.bottom << ")";
}

TEST(screen_state, starts_without_a_target_and_with_the_screen_clip) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    EXPECT_EQ(ztargetbits, nullptr);
    EXPECT_EQ(ztargetwidth, 0);
    EXPECT_EQ(ztargetheight, 0);
    EXPECT_EQ(zcolor, 0);
    // The parentheses around the braces keep the macro from taking the commas as argument
    // separators.
    EXPECT_EQ(current_clip(), (clip_values{0, 0, 319, 199}));
}

TEST(zstartvga, enters_mode_13h_and_points_the_target_at_the_screen) {
    virtual_pc::use_virtual_clock();
    zstartvga();
    EXPECT_EQ(zreadvideomode(), 0x13);
    EXPECT_EQ(ztargetbits, linear(0xA0000));
    EXPECT_EQ(ztargetwidth, 320);
    EXPECT_EQ(ztargetheight, 200);
    EXPECT_EQ(zscreenwidth, 320);
    EXPECT_EQ(zscreenheight, 200);
    EXPECT_EQ(zvideomode, 0x13);
}

TEST(zstartvga, keeps_the_clip_and_colour_of_an_earlier_session) {
    virtual_pc::use_virtual_clock();
    zstartvga();
    zchooseclip(0, 0, 99, 99);
    zpickcolor(14);
    zswitchvideomode(3);
    zstartvga();
    EXPECT_EQ(current_clip(), (clip_values{0, 0, 99, 99}));
    EXPECT_EQ(zcolor, 14);
}

TEST(zswitchvideomode, changes_the_mode_only) {
    virtual_pc::use_virtual_clock();
    zstartvga();
    zchooseclip(5, 6, 70, 80);
    zswitchvideomode(3);
    EXPECT_EQ(zreadvideomode(), 3);
    EXPECT_EQ(zvideomode, 3);
    EXPECT_EQ(ztargetbits, linear(0xA0000));
    EXPECT_EQ(ztargetwidth, 320);
    EXPECT_EQ(ztargetheight, 200);
    EXPECT_EQ(current_clip(), (clip_values{5, 6, 70, 80}));
}

TEST(zprobevga, accepts_only_colour_vga_and_mcga_displays) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    const struct {
        uint8_t display_code;
        uint8_t result;
    } cases[] = {{0x08, 1}, {0x0C, 1}, {0x07, 0}, {0x0B, 0}, {0x00, 0}};
    // 0x0B lies between the two accepted codes, so a plain range check from 0x08 to 0x0C would
    // fail here.
    for (const auto &c : cases) {
        virtual_pc::set_display_combination(c.display_code);
        EXPECT_EQ(zprobevga(), c.result) << "display code " << int(c.display_code);
    }
}

TEST(zchooseclip, limits_each_side_to_the_target) {
    virtual_pc::use_virtual_clock();
    const struct {
        const char *name;
        // Each side is limited on its own, so an inverted rectangle is not swapped. Sides count as
        // signed 16-bit values: 65536 + 5 becomes 5, and 0x1FFFF becomes -1, which is then limited
        // to 0.
        clip_values given, stored;
    } cases[] = {
        {"inside", {10, 20, 300, 150}, {10, 20, 300, 150}},
        {"beyond_every_side", {-5, -10, 1000, 1000}, {0, 0, 319, 199}},
        {"one_past_the_edges", {0, 0, 320, 200}, {0, 0, 319, 199}},
        {"inverted_kept_as_given", {100, 50, 20, 10}, {100, 50, 20, 10}},
        {"low_16_bits_count", {65536 + 5, 0x1FFFF, 65536 + 100, 199}, {5, 0, 100, 199}},
    };
    zstartvga();
    for (const auto &c : cases) {
        zchooseclip(c.given.left, c.given.top, c.given.right, c.given.bottom);
        EXPECT_EQ(current_clip(), c.stored) << c.name;
    }
}

TEST(zselecttarget, switches_to_a_block_and_back_resetting_the_clip) {
    virtual_pc::use_virtual_clock();
    zstartvga();
    zchooseclip(10, 10, 20, 20);
    canvas b(50, 40); // selects the block
    EXPECT_EQ(ztargetbits, block_pixels(b.as_block()));
    EXPECT_EQ(ztargetwidth, 50);
    EXPECT_EQ(ztargetheight, 40);
    EXPECT_EQ(current_clip(), (clip_values{0, 0, 49, 39}));
    // The limits now come from the block: 319 and 199 are cut to 49 and 39.
    zchooseclip(0, 0, 319, 199);
    EXPECT_EQ(current_clip(), (clip_values{0, 0, 49, 39}));

    zchooseclip(10, 10, 20, 20);
    zselectscreen();
    EXPECT_EQ(ztargetbits, linear(0xA0000));
    EXPECT_EQ(ztargetwidth, 320);
    EXPECT_EQ(ztargetheight, 200);
    EXPECT_EQ(current_clip(), (clip_values{0, 0, 319, 199}));

    zselecttarget(b.as_block());
    zselecttarget(nullptr);
    EXPECT_EQ(ztargetbits, linear(0xA0000));
    EXPECT_EQ(current_clip(), (clip_values{0, 0, 319, 199}));
}

TEST(zfilltarget, fills_exactly_a_block_s_pixels) {
    virtual_pc::use_virtual_clock();
    canvas b(7, 3, 0x11);
    zpickcolor(5);
    zchooseclip(1, 1, 2, 2);
    zfilltarget(0xC3);
    const std::vector<uint8_t> &bytes = b.bytes();
    EXPECT_EQ(b.width(), 7);
    EXPECT_EQ(b.height(), 3);
    // A 7x3 block is a 4-byte header, 21 pixels and one spare byte. All 21 must change although
    // the clip holds only four of them.
    EXPECT_EQ(std::count(bytes.begin() + 4, bytes.end() - 1, 0xC3), 21);
    EXPECT_EQ(bytes.back(), 0x11); // the spare byte
    EXPECT_EQ(zcolor, 5);
}

TEST(zfilltarget, fills_the_whole_screen_whatever_the_clip) {
    virtual_pc::use_virtual_clock();
    zstartvga();
    uint8_t *screen = linear(0xA0000);
    screen[64000] = 0x5A; // video memory just past the 320x200 screen
    zchooseclip(10, 10, 20, 20);
    zfilltarget(7);
    EXPECT_EQ(std::count(screen, screen + 64000, 7), 64000);
    EXPECT_EQ(screen[64000], 0x5A);
}

TEST(zawaitretrace, returns_at_the_start_of_each_retrace) {
    virtual_pc::use_virtual_clock();
    zstartvga();
    // This call may begin anywhere in a frame, so it only aligns the clock; the intervals are
    // measured from its return.
    zawaitretrace();
    EXPECT_NE(port_in(0x3DA) & 0x08, 0);
    const uint64_t first = virtual_pc::clock_counts();
    zawaitretrace(); // called during a retrace: waits for the next one
    const uint64_t second = virtual_pc::clock_counts();
    zawaitretrace();
    const uint64_t third = virtual_pc::clock_counts();
    // One frame at 70 Hz, in counts of the timer's input clock; each interval may be off by 1%.
    const double frame = double(virtual_pc::pit_input_hz) / 70;
    EXPECT_NEAR(double(second - first), frame, frame / 100);
    EXPECT_NEAR(double(third - second), frame, frame / 100);
}

TEST(zqueryfreemem, reports_the_largest_free_block) {
    virtual_pc::use_virtual_clock();
    const uint32_t largest = zqueryfreemem();
    EXPECT_GT(largest, 1024u * 1024u);
    // Asking must not use up memory, so a second query gives the same figure.
    EXPECT_EQ(zqueryfreemem(), largest);
}

} // namespace
