// The 8254's channel 0 and IRQ0 through the machine, on the virtual clock: the rate, the BIOS
// tick, the one-shot mode and reading a channel's count back.
#include <atomic>
#include <gtest/gtest.h>

#include "machine.h"
#include "own_process.h"
#include "runtime.h"

namespace {

using virtual_pc::pit_input_hz;

constexpr uint32_t bios_tick_count = 0x46C;

std::atomic<int> ticks{0};

// The write of 20h to port 20h ends the interrupt; without it the controller would keep IRQ0 in
// service and no second tick would arrive.
void counting_tick() {
    ticks.fetch_add(1, std::memory_order_relaxed);
    port_out(0x20, 0x20);
}

void program_channel_0(uint8_t control, uint16_t reload) {
    port_out(0x43, control);
    port_out(0x40, reload & 0xFF);
    port_out(0x40, reload >> 8);
}

uint32_t bios_ticks() {
    // The tick handler changes this dword in emulated memory, so it is loaded whole through an
    // atomic reference, which needs the alignment that 46Ch, a multiple of 4, has.
    return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t *>(linear(bios_tick_count))).load();
}

uint16_t read_count(int channel) {
    port_out(0x43, uint8_t(channel << 6)); // latch
    // The low byte comes out first, so it is read in a statement of its own: C++ leaves the order
    // of the two operands of | open.
    uint8_t low = port_in(0x40 + channel);
    return uint16_t(low | port_in(0x40 + channel) << 8);
}

TEST(timer, periodic_rate_is_the_input_clock_over_the_reload) {
    struct rate_case {
        uint8_t mode_control;
        uint16_t reload;
        int ticks_in_a_second;
    };
    // A reload of 0 counts as 65536, which fits about 18.2 times into a second of input counts, so
    // 18 whole ticks come.
    for (rate_case c :
         {rate_case{0x36, 11931, 100}, rate_case{0x34, 29829, 40}, rate_case{0x36, 0, 18}}) {
        virtual_pc::use_virtual_clock();
        set_vector(8, {counting_tick, code_selector()});
        program_channel_0(c.mode_control, c.reload);
        ticks = 0;
        virtual_pc::advance_clock(pit_input_hz);
        EXPECT_EQ(ticks, c.ticks_in_a_second) << "reload " << c.reload;
    }
}

TEST(timer, bios_tick_count_advances_at_18_2_hz_from_boot) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    uint32_t before = bios_ticks();
    virtual_pc::advance_clock(10 * pit_input_hz);
    EXPECT_EQ(bios_ticks() - before, 182u);
}

TEST(timer, a_chained_bios_handler_counts_the_tick_and_ends_the_interrupt) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    // Static, so that the lambda can use it without a capture; only a captureless lambda converts
    // to the plain function pointer a vector holds.
    static interrupt_vector bios_handler;
    bios_handler = get_vector(8);
    set_vector(8, {[] { chain_interrupt(bios_handler); }, code_selector()});
    uint32_t before = bios_ticks();
    virtual_pc::advance_clock(5 * 65536);
    EXPECT_EQ(bios_ticks() - before, 5u) << "without the BIOS's EOI only one tick would come";
}

TEST(timer, mode_0_raises_irq0_once) {
    virtual_pc::use_virtual_clock();
    set_vector(8, {counting_tick, code_selector()});
    ticks = 0;
    // Control 30h selects mode 0, which raises its output once, at the 1000th count, and does not
    // reload.
    program_channel_0(0x30, 1000);
    virtual_pc::advance_clock(999);
    EXPECT_EQ(ticks, 0);
    virtual_pc::advance_clock(1);
    EXPECT_EQ(ticks, 1);
    virtual_pc::advance_clock(pit_input_hz);
    EXPECT_EQ(ticks, 1);
}

TEST(timer, latched_count_counts_down_from_the_reload) {
    virtual_pc::use_virtual_clock();
    program_channel_0(0x34, 50000);
    virtual_pc::advance_clock(1000);
    // The latch command is a port write; the two reads each take a count.
    EXPECT_EQ(read_count(0), 49000);
}

TEST(timer, a_new_control_word_keeps_the_count_running) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    port_out(0x43, 0xB4); // channel 2, low/high, mode 2
    port_out(0x42, 0);
    port_out(0x42, 0);
    virtual_pc::advance_clock(3000);
    port_out(0x43, 0xB0); // channel 2, low/high, mode 0: the count is not reloaded
    uint8_t low = port_in(0x42);
    // No latch command was given, so the running count is read: 65536 - 3000 = 62536, less one for
    // the first read, is 62535 (F447h). Both values have the high byte F4h, so the two reads fit
    // together.
    uint16_t count = uint16_t(low | port_in(0x42) << 8);
    EXPECT_EQ(65536 - count, 3001) << "one count for the first read";
}

} // namespace
