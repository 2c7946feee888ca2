// The delivery thread on the real-time clock: handlers preempt a program that only spins on
// memory, wait while interrupts are disabled, and bring keys to a waiting getch.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

#include "machine.h"
#include "own_process.h"
#include "runtime.h"

namespace {

using namespace std::chrono_literals;

std::atomic<int> ticks{0};

void counting_tick() {
    ticks.fetch_add(1, std::memory_order_relaxed);
    port_out(0x20, 0x20);
}

class real_time : public testing::Test {
  protected:
    void SetUp() override {
        SKIP_UNLESS_ALONE_IN_PROCESS();
        setenv("ZBK_FRONTEND", "none", 1);
        set_vector(8, {counting_tick, code_selector()});
        port_out(0x43, 0x36); // 100 Hz
        port_out(0x40, 11931 & 0xFF);
        port_out(0x40, 11931 >> 8);
    }

    // Spins on the counter alone, as the programs do; gives up after a long while so that a
    // broken delivery fails instead of hanging.
    static bool ticks_reach(int count) {
        auto give_up = std::chrono::steady_clock::now() + 10s;
        while (ticks.load(std::memory_order_relaxed) < count) {
            if (std::chrono::steady_clock::now() > give_up) return false;
        }
        return true;
    }
};

TEST_F(real_time, a_program_spinning_on_memory_sees_the_timer_handler_count) {
    int start = ticks.load();
    EXPECT_TRUE(ticks_reach(start + 10));
}

TEST_F(real_time, no_handler_runs_while_interrupts_are_disabled) {
    ASSERT_TRUE(ticks_reach(1));
    interrupts_disable();
    int held = ticks.load();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(ticks.load(), held);
    interrupts_enable();
    EXPECT_TRUE(ticks_reach(held + 1));
}

TEST_F(real_time, getch_waits_for_a_key_typed_on_another_thread) {
    std::thread typist([] {
        std::this_thread::sleep_for(20ms);
        virtual_pc::type_character('z');
        virtual_pc::key_down(0x50, true);
        virtual_pc::key_up(0x50, true);
    });
    interrupts_disable(); // the BIOS lets the keyboard interrupt in while it waits
    EXPECT_EQ(getch(), 'z');
    interrupts_enable();
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), 0x50);
    typist.join();
}

TEST(real_time_end, a_program_may_end_with_interrupts_disabled) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("ZBK_FRONTEND", "none", 1);
            interrupts_disable();
            std::this_thread::sleep_for(100ms); // a tick is waiting for the CPU
            std::exit(4);
        },
        testing::ExitedWithCode(4), "");
}

} // namespace
