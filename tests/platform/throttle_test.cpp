// The CPU speed setting (ZBK_CPU_SPEED) on the real-time clock: a busy program gets the share of a
// host core it asks for, yet the timer and the retrace keep real time, a poller still sees every
// retrace once, waits are left alone and interrupts are never held back by a pause; with the
// virtual clock the program runs at full speed. Each test needs a machine of its own (ctest runs
// every test in a process of its own).
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "machine.h"
#include "machine_parts.h"
#include "own_process.h"
#include "runtime.h"
#include "thread_times.h"

namespace {

using namespace std::chrono_literals;
using steady = std::chrono::steady_clock;

double seconds_since(steady::time_point start) {
    return std::chrono::duration<double>(steady::now() - start).count();
}

struct share_measurement {
    double of_wall_time = 0;      // of the real time that passed: the throttle keeps this down
    double of_time_available = 0; // of the time the host did not give to its other work
    double waiting_seconds = 0;   // time the thread was ready but the host ran other work
};

// The share of one core the calling thread took while `body` ran, of the real time and of the
// time a loaded host left it. The throttle limits the first; a busy host, not the throttle, may
// keep the thread below its setting, which the second does not count against it.
template <typename body_type> share_measurement cpu_share_of(body_type body) {
    const auto wall = steady::now();
    const thread_times before = thread_times_now();
    body();
    const thread_times after = thread_times_now();
    const double running = after.running - before.running;
    const double elapsed = seconds_since(wall);
    const double waiting = after.waiting - before.waiting;
    return {running / elapsed, running / (elapsed - waiting), waiting};
}

// Spins on memory alone, as the unpaced games do.
void spin_for(std::chrono::milliseconds duration) {
    const auto end = steady::now() + duration;
    volatile unsigned counter = 0;
    while (steady::now() < end) {
        for (int i = 0; i < 1000; ++i) counter = counter + 1;
    }
}

void boot_with_cpu_speed(const char *speed) {
    setenv("ZBK_FRONTEND", "none", 1);
    setenv("ZBK_CPU_SPEED", speed, 1);
    virtual_pc::clock_counts(); // boots the machine
}

class cpu_speed : public testing::Test {
  protected:
    void SetUp() override { SKIP_UNLESS_ALONE_IN_PROCESS(); }
};

class busy_program_share : public cpu_speed, public testing::WithParamInterface<int> {};

TEST_P(busy_program_share, is_the_percentage_set) {
    const int percent = GetParam();
    boot_with_cpu_speed(std::to_string(percent).c_str());
    const share_measurement share = cpu_share_of([] { spin_for(600ms); });
    // The pauses' own cost and the host's other work make it approximate.
    EXPECT_GT(share.of_time_available, 0.4 * percent / 100) << "percent " << percent;
    EXPECT_LT(share.of_wall_time, 1.5 * percent / 100) << "percent " << percent;
}

INSTANTIATE_TEST_SUITE_P(cpu_speed, busy_program_share, testing::Values(10, 30));

TEST_F(cpu_speed, max_runs_a_busy_program_at_full_speed) {
    boot_with_cpu_speed("max");
    EXPECT_GT(cpu_share_of([] { spin_for(300ms); }).of_time_available, 0.5);
}

TEST_F(cpu_speed, is_off_with_the_virtual_clock) {
    setenv("ZBK_CPU_SPEED", "2", 1);
    virtual_pc::use_virtual_clock();
    virtual_pc::clock_counts();
    EXPECT_GT(cpu_share_of([] { spin_for(300ms); }).of_time_available, 0.5);
}

// Port 3DAh bit 3, polled as a retrace-paced program does; the text mode scans 70 frames a
// second.
TEST_F(cpu_speed, a_throttled_poller_sees_every_retrace_once) {
    boot_with_cpu_speed("2");
    constexpr uint64_t frame_rate = 70;
    const auto frame_now = [] {
        return virtual_pc::clock_counts() * frame_rate / virtual_pc::pit_input_hz;
    };
    int retraces = 0;
    uint64_t first_frame = 0, last_frame = 0;
    const share_measurement measured = cpu_share_of([&] {
        bool was_in_retrace = true; // count only retraces that start after the first poll
        first_frame = frame_now();
        const auto end = steady::now() + 600ms;
        while (steady::now() < end) {
            const bool in_retrace = (port_in(0x3DA) & 0x08) != 0;
            if (in_retrace && !was_in_retrace) ++retraces;
            was_in_retrace = in_retrace;
        }
        last_frame = frame_now();
    });
    EXPECT_LT(measured.of_wall_time, 0.1) << "the poller was not throttled";
    // A host too busy to run the poller for longer than a frame may make it miss retraces; the
    // throttle's own pauses, shorter than a frame, never do.
    const int frames = int(last_frame - first_frame);
    const int host_frames = int(measured.waiting_seconds * frame_rate);
    EXPECT_LE(retraces, frames + 1);
    EXPECT_GE(retraces, frames - 1 - host_frames);
}

std::atomic<int> ticks{0};

void counting_tick() {
    ticks.fetch_add(1, std::memory_order_relaxed);
    port_out(0x20, 0x20);
}

// A pause while the program holds the CPU lock would hold back the timer for its whole length:
// at 500 ticks a second that loses ticks.
TEST_F(cpu_speed, pauses_never_hold_back_interrupts) {
    boot_with_cpu_speed("5");
    set_vector(8, {counting_tick, code_selector()});
    constexpr uint16_t five_hundred_a_second = 2386;
    port_out(0x43, 0x36);
    port_out(0x40, five_hundred_a_second & 0xFF);
    port_out(0x40, five_hundred_a_second >> 8);
    const auto start = steady::now();
    const int first = ticks.load();
    while (steady::now() - start < 500ms) {
        interrupts_disable();
        spin_for(1ms);
        interrupts_enable();
    }
    const double expected = seconds_since(start) * 500;
    EXPECT_GT(ticks.load() - first, 0.8 * expected);
}

TEST_F(cpu_speed, leaves_a_delay_alone) {
    boot_with_cpu_speed("1");
    spin_for(50ms); // the program owes a pause when it starts to wait
    const auto start = steady::now();
    delay(200);
    EXPECT_LT(seconds_since(start), 0.26);
}

TEST(cpu_speed_setting, refuses_what_is_no_percentage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char *speed : {"fast", "0", "-5", "150", "20%", "nan"}) {
        EXPECT_EXIT(boot_with_cpu_speed(speed), testing::ExitedWithCode(2), "ZBK_CPU_SPEED")
            << speed;
    }
}

} // namespace
