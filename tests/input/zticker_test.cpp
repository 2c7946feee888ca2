// The timer ticker: its callback at the chosen rate, the BIOS clock kept at 18.2 Hz by chaining
// once per 65536 counts, the frame measurement and the frame-synchronised mode. On the virtual
// clock, except one test that runs on real time with a loop that touches memory only.
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

#include "bus.h"
#include "machine.h"
#include "own_process.h"
#include "zbk.h"

namespace {

using virtual_pc::pit_input_hz;

std::atomic<int> callbacks{0};
void counting_callback() {
    callbacks.fetch_add(1, std::memory_order_relaxed);
}

uint32_t bios_ticks() {
    return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t *>(linear(0x46C))).load();
}

// The BIOS tick count seen by each callback.
std::vector<uint32_t> bios_ticks_seen;
void recording_callback() {
    bios_ticks_seen.push_back(bios_ticks());
}

// How many callbacks passed between one chained BIOS tick and the next.
std::vector<int> callbacks_between_bios_ticks() {
    std::vector<int> gaps;
    int since_last = 0;
    for (size_t i = 1; i < bios_ticks_seen.size(); ++i) {
        ++since_last;
        if (bios_ticks_seen[i] != bios_ticks_seen[i - 1]) {
            gaps.push_back(since_last);
            since_last = 0;
        }
    }
    return gaps;
}

uint16_t channel_0_count() {
    port_out(0x43, 0x00); // latch
    const uint8_t low = port_in(0x40);
    return uint16_t(low | port_in(0x40) << 8);
}

TEST(zticker, calls_before_hooking_change_nothing) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    const interrupt_vector bios = get_vector(8);
    zsettickrate(11931);
    zattachtick(counting_callback, 11931);
    zdetachtick();
    zunhooktimer();
    EXPECT_EQ(get_vector(8).handler, bios.handler);
    const uint32_t before = bios_ticks();
    virtual_pc::advance_clock(pit_input_hz);
    EXPECT_EQ(callbacks.load(), 0);
    EXPECT_EQ(bios_ticks() - before, 18u);
}

TEST(zticker, a_second_hook_keeps_the_first_saved_vector) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    const interrupt_vector bios = get_vector(8);
    zhooktimer();
    zhooktimer();
    EXPECT_EQ(get_vector(8).handler, ztickservice);
    zunhooktimer();
    EXPECT_EQ(get_vector(8).handler, bios.handler);
    EXPECT_EQ(get_vector(8).selector, bios.selector);
    zunhooktimer(); // no longer installed: nothing
    EXPECT_EQ(get_vector(8).handler, bios.handler);
}

TEST(zticker, the_bios_clock_is_chained_once_per_65536_counts) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    struct rate_case {
        int32_t rate;
        int ticks_in_ten_seconds;
        int fewest_between, most_between;
    };
    const rate_case cases[] = {
        {65536, 182, 1, 1},
        {11931, 1000, 5, 6},
        {19886, 600, 3, 4},
        {65536 + 11931, 1000, 5, 6}, // only bits 0-15 reach the timer, and only they are carried
    };
    for (const rate_case &c : cases) {
        SCOPED_TRACE(c.rate);
        virtual_pc::use_virtual_clock();
        zhooktimer();
        bios_ticks_seen.clear();
        const uint32_t before = bios_ticks();
        zattachtick(recording_callback, c.rate);
        virtual_pc::advance_clock(10 * pit_input_hz);
        zdetachtick();
        EXPECT_NEAR(int(bios_ticks_seen.size()), c.ticks_in_ten_seconds, 1);
        EXPECT_NEAR(int(bios_ticks() - before), 182, 1);
        for (int gap : callbacks_between_bios_ticks()) {
            EXPECT_GE(gap, c.fewest_between);
            EXPECT_LE(gap, c.most_between);
        }
        zunhooktimer();
    }
}

TEST(zticker, the_carry_survives_a_new_installation) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    zhooktimer();
    zattachtick(recording_callback, 11931);
    virtual_pc::advance_clock(3 * 11931); // three ticks: 35793 counts carried
    zunhooktimer();
    zhooktimer();
    bios_ticks_seen.clear();
    const uint32_t before = bios_ticks();
    zattachtick(recording_callback, 11931);
    virtual_pc::advance_clock(3 * 11931);
    EXPECT_EQ(bios_ticks() - before, 1u) << "the first chained tick comes after three, not six";
}

TEST(zticker, detaching_stops_the_callback_and_restores_the_bios_rate) {
    virtual_pc::use_virtual_clock();
    zhooktimer();
    zattachtick(counting_callback, 11931);
    virtual_pc::advance_clock(pit_input_hz / 10);
    EXPECT_EQ(callbacks.load(), 10);
    zdetachtick();
    const uint32_t before = bios_ticks();
    virtual_pc::advance_clock(pit_input_hz);
    EXPECT_EQ(callbacks.load(), 10);
    EXPECT_EQ(bios_ticks() - before, 18u);
    zunhooktimer();
}

// A tick served inside another (as when a chained handler enables interrupts early) is only
// acknowledged: no second callback, no carry.
int nested_ticks = 0;
void nesting_callback() {
    callbacks.fetch_add(1, std::memory_order_relaxed);
    if (nested_ticks++ % 2 == 0) ztickservice();
}

TEST(zticker, a_tick_inside_a_tick_is_only_acknowledged) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    zhooktimer();
    const uint32_t before = bios_ticks();
    zattachtick(nesting_callback, 11931);
    virtual_pc::advance_clock(pit_input_hz);
    EXPECT_EQ(callbacks.load(), 100);
    EXPECT_EQ(bios_ticks() - before, 18u);
    zunhooktimer();
}

TEST(zticker, counter_2_counts_the_input_clock_since_it_was_armed) {
    virtual_pc::use_virtual_clock();
    zarmcounter2();
    virtual_pc::advance_clock(5000);
    const int32_t elapsed = zreadcounter2();
    EXPECT_GE(elapsed, 5000);
    EXPECT_LE(elapsed, 5002) << "a count for each read";
}

TEST(zticker, a_frame_of_the_70_hz_display_measures_17045_counts) {
    virtual_pc::use_virtual_clock();
    EXPECT_NEAR(zmeasureframe(), 17045, 3);
}

TEST(zticker, frame_synchronised_ticks_come_at_every_retrace_and_carry_the_reload) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    static std::atomic<int> in_retrace{0};
    zhooktimer();
    zattachtick(
        [] {
            counting_callback();
            if (port_in(0x3DA) & 0x08) in_retrace.fetch_add(1, std::memory_order_relaxed);
        },
        0);
    const uint32_t before = bios_ticks();
    virtual_pc::advance_clock(10 * pit_input_hz);
    zdetachtick();
    EXPECT_NEAR(callbacks.load(), 700, 2);
    EXPECT_EQ(in_retrace.load(), callbacks.load());
    // 700 ticks of 17045 - 1024 counts each: 171, where whole frames would make 182.
    EXPECT_NEAR(int(bios_ticks() - before), 171, 1);
    zunhooktimer();
}

// A display whose every frame is 200 counts longer than the one before: no two measurements
// agree.
uint8_t drifting_retrace(uint16_t) {
    static uint64_t frame_start = 0, frame_length = 16000;
    const uint64_t now = virtual_pc::clock_counts();
    while (now >= frame_start + frame_length) frame_start += frame_length, frame_length += 200;
    return now - frame_start < 800 ? 0x08 : 0x00;
}

TEST(zticker, without_two_agreeing_measurements_a_frame_is_17045_counts) {
    virtual_pc::use_virtual_clock();
    virtual_pc::boot();
    virtual_pc::claim_ports(0x3DA, 0x3DA, {drifting_retrace, nullptr});
    EXPECT_EQ(zmeasureframe(), 17045);
    zhooktimer();
    zsettickrate(0);
    EXPECT_LE(channel_0_count(), 17045 - 1024);
    EXPECT_GT(channel_0_count(), 17045 - 1024 - 10);
    zunhooktimer();
}

// On real time: the timer interrupts a loop that reads nothing but the counter.
// A timer that only records what channel 0 is sent and raises IRQ0 on the first channel-0 control
// byte once armed, so that a tick falls due in the middle of a rate change.
std::vector<uint8_t> channel_0_bytes;
bool raise_tick_at_next_control = false;
void recording_timer_write(uint16_t port, uint8_t value) {
    const bool channel_0_control = port == 0x43 && (value & 0xC0) == 0;
    if (port == 0x40 || channel_0_control) channel_0_bytes.push_back(value);
    if (channel_0_control && raise_tick_at_next_control) {
        raise_tick_at_next_control = false;
        virtual_pc::raise_irq(0);
    }
}
uint8_t recording_timer_read(uint16_t) {
    return 0;
}

TEST(zticker, a_tick_during_a_rate_change_waits_until_the_timer_is_programmed) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    zhooktimer();
    zattachtick(counting_callback, 0);
    virtual_pc::claim_ports(0x40, 0x43, {recording_timer_read, recording_timer_write});
    raise_tick_at_next_control = true;
    zsettickrate(0);
    ASSERT_EQ(callbacks.load(), 1);
    // The rate change and then the handler's re-arming, each a control byte and two count bytes.
    ASSERT_EQ(channel_0_bytes.size(), 6u);
    EXPECT_EQ(channel_0_bytes[0], 0x30);
    EXPECT_EQ(channel_0_bytes[3], 0x30);
    EXPECT_EQ(std::vector(channel_0_bytes.begin() + 1, channel_0_bytes.begin() + 3),
              std::vector(channel_0_bytes.begin() + 4, channel_0_bytes.end()));
    zunhooktimer();
}

TEST(zticker, a_loop_spinning_on_the_tick_count_sees_it_advance) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    setenv("ZBK_FRONTEND", "none", 1);
    zhooktimer();
    zattachtick(counting_callback, 11931);
    while (callbacks.load(std::memory_order_relaxed) < 20) {
    }
    zdetachtick();
    zunhooktimer();
    EXPECT_GE(callbacks.load(), 20);
}

} // namespace
