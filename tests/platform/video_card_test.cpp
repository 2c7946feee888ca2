/*
 * Drives the emulated display card as a program would, through its ports, the mode-set call and
 * video memory, and checks the palette, the retrace bit and mode handling. The fixture puts the
 * machine on the virtual clock before each test, so timings are counted in clock counts rather
 * than host time. Its helpers turn port reads into palette entries or retrace start times, which
 * the tests compare with fixed values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bios_calls.h"
#include "machine.h"
#include "own_process.h"
#include "runtime.h"

namespace {

using rgb6 = std::array<uint8_t, 3>;

class video_card : public ::testing::Test {
  protected:
    void SetUp() override { virtual_pc::use_virtual_clock(); }

    // One write to 3C7h selects the first entry; the card then steps on by itself after every
    // third read of 3C9h, so the reads must stay in red, green, blue order.
    static std::vector<rgb6> read_dac(uint8_t first, int count) {
        port_out(0x3C7, first);
        std::vector<rgb6> colours(count);
        for (auto &colour : colours) {
            for (auto &component : colour) component = port_in(0x3C9);
        }
        return colours;
    }

    static bool in_retrace() { return port_in(0x3DA) & 0x08; }

    // Polls 3DAh until the next retrace begins and gives the clock at that read.
    static uint64_t next_retrace_start() {
        // A retrace already under way is let pass first; otherwise the clock returned could belong
        // to its middle and the measured period would come out short.
        while (in_retrace()) {
        }
        while (!in_retrace()) {
        }
        return virtual_pc::clock_counts();
    }
};

TEST_F(video_card, mode_13h_clears_the_screen_and_loads_the_default_palette) {
    set_video_mode(0x13);
    std::memset(linear(0xA0000), 0x5A, 64000);
    // Entry 1 is spoilt with 9, 9, 9 so that finding 0, 0, 42 below proves the second mode set
    // reloaded the palette.
    port_out(0x3C8, 1);
    for (int i = 0; i < 3; ++i) port_out(0x3C9, 9);

    set_video_mode(0x13);

    const uint8_t *screen = linear(0xA0000);
    EXPECT_EQ(std::count(screen, screen + 64000, 0), 64000);
    const auto palette = read_dac(0, 256);
    EXPECT_EQ(palette[0], (rgb6{0, 0, 0}));
    EXPECT_EQ(palette[1], (rgb6{0, 0, 42}));
    EXPECT_EQ(palette[6], (rgb6{42, 21, 0}));
    EXPECT_EQ(palette[7], (rgb6{42, 42, 42}));
    EXPECT_EQ(palette[15], (rgb6{63, 63, 63}));
    EXPECT_EQ(palette[16], (rgb6{0, 0, 0}));
    EXPECT_EQ(palette[31], (rgb6{63, 63, 63}));
    for (int i = 17; i < 32; ++i) {
        EXPECT_EQ(palette[i][0], palette[i][1]) << i;
        EXPECT_EQ(palette[i][1], palette[i][2]) << i;
        EXPECT_GT(palette[i][0], palette[i - 1][0]) << i;
    }
    // The bright, fully saturated hues: blue, magenta, red, yellow, green, cyan.
    EXPECT_EQ(palette[32], (rgb6{0, 0, 63}));
    EXPECT_EQ(palette[36], (rgb6{63, 0, 63}));
    EXPECT_EQ(palette[40], (rgb6{63, 0, 0}));
    EXPECT_EQ(palette[44], (rgb6{63, 63, 0}));
    EXPECT_EQ(palette[48], (rgb6{0, 63, 0}));
    EXPECT_EQ(palette[52], (rgb6{0, 63, 63}));
    // Each later group of 24 is paler or darker than the bright saturated one.
    EXPECT_EQ(palette[56 + 8][0], 63);
    // Offset 8 in a group is red, as 32 + 8 = 40 shows, so green above 0 here means a paler red.
    EXPECT_GT(palette[56 + 8][1], 0);
    EXPECT_LT(palette[104 + 8][0], 63);
    EXPECT_LT(palette[176 + 8][0], palette[104 + 8][0]);
    // Nine groups of 24 starting at 32 end at 248, which leaves eight black entries.
    for (int i = 248; i < 256; ++i) EXPECT_EQ(palette[i], (rgb6{0, 0, 0})) << i;
}

TEST_F(video_card, dac_keeps_six_bits_and_steps_through_entries_and_wraps) {
    port_out(0x3C8, 255);
    // Only the low six bits stay, so 40h becomes 0 and C3h becomes 3. The fourth value already
    // belongs to entry 0, since the index wraps after 255.
    for (uint8_t value : {0xFF, 0x40, 0x3F, 0x81, 0x02, 0xC3}) port_out(0x3C9, value);

    EXPECT_EQ(read_dac(255, 1)[0], (rgb6{0x3F, 0x00, 0x3F}));
    EXPECT_EQ(read_dac(0, 1)[0], (rgb6{0x01, 0x02, 0x03}));
}

TEST_F(video_card, dac_state_tells_the_last_index_written) {
    port_out(0x3C7, 10);
    EXPECT_EQ(port_in(0x3C7), 0x03);
    port_out(0x3C8, 10);
    EXPECT_EQ(port_in(0x3C7), 0x00);
}

TEST_F(video_card, retrace_repeats_at_70_hz_of_the_pit_clock) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    const uint64_t first = next_retrace_start();
    uint64_t previous = first;
    for (int frame = 1; frame <= 70; ++frame) {
        const uint64_t start = next_retrace_start();
        EXPECT_NEAR(static_cast<double>(start - previous), 1193182.0 / 70, 2.0);
        previous = start;
    }
    // Rounding must not add up: periods of 17045 counts would each pass the check above, yet 70 of
    // them fall 32 counts short.
    EXPECT_NEAR(static_cast<double>(previous - first), 1193182.0, 2.0);
}

TEST_F(video_card, retrace_lasts_long_enough_to_be_polled) {
    const uint64_t start = next_retrace_start();
    while (in_retrace()) {
    }
    const uint64_t length = virtual_pc::clock_counts() - start;
    EXPECT_GT(length, 400u);
    EXPECT_LT(length, 2000u);
}

TEST_F(video_card, a_retrace_slept_through_is_seen_once) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    next_retrace_start();
    while (in_retrace()) {
    }
    virtual_pc::advance_clock(1193182 / 70); // past the next pulse, into the picture again
    // The clock now stands in the picture, but the first read still reports the missed pulse, and
    // that read uses it up.
    EXPECT_TRUE(in_retrace());
    EXPECT_FALSE(in_retrace());
}

TEST_F(video_card, unknown_mode_numbers_are_ignored) {
    set_video_mode(0x13);
    linear(0xA0000)[100] = 7;
    for (uint8_t mode : {0x00, 0x12, 0x5A, 0xFF}) {
        set_video_mode(mode);
        EXPECT_EQ(virtual_pc::video_mode(), 0x13) << int(mode);
        EXPECT_EQ(linear(0xA0000)[100], 7) << int(mode);
    }
}

} // namespace
