// The machine as a whole: memory, the port decoder, software interrupts, the clock and boot.
#include <cstdlib>
#include <gtest/gtest.h>

#include "machine.h"
#include "own_process.h"
#include "runtime.h"

namespace {

TEST(machine, memory_covers_the_first_megabyte_and_64_kib_above) {
    virtual_pc::use_virtual_clock();
    uint8_t *base = linear(0);
    // The memory starts on a 4096-byte page boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % 4096, 0u);
    EXPECT_EQ(linear(0xA0000), base + 0xA0000);
    *linear(0x10FFFF) = 0x5A;
    // 0x10FFFF is the last valid address: 1 MiB plus 64 KiB is 0x110000 bytes. Writing through
    // linear and reading through base shows that the block is contiguous.
    EXPECT_EQ(base[0x10FFFF], 0x5A);
}

TEST(machine, an_address_beyond_the_memory_stops_the_program) {
    virtual_pc::use_virtual_clock();
    EXPECT_DEATH(linear(0x110000), "beyond the machine's memory");
}

TEST(machine, unclaimed_ports_read_ffh_and_ignore_writes) {
    virtual_pc::use_virtual_clock();
    port_out(0x3F0, 0x12);
    EXPECT_EQ(port_in(0x3F0), 0xFF);
    EXPECT_EQ(port_in(0xFFFF), 0xFF);
}

TEST(machine, port_reads_move_the_virtual_clock) {
    virtual_pc::use_virtual_clock();
    uint64_t before = virtual_pc::clock_counts();
    for (int i = 0; i < 1000; ++i) port_in(0x3F0);
    // Each read costs one count, so a loop that polls a port moves time forward and can end.
    EXPECT_EQ(virtual_pc::clock_counts() - before, 1000u);
}

TEST(machine, an_interrupt_without_a_service_only_sets_carry) {
    virtual_pc::use_virtual_clock();
    cpu_registers regs;
    regs.eax = 0x1234;
    regs.edx = 0x5678;
    call_interrupt(0x77, regs);
    // Carry reports the failure, while the registers checked here come back as they went in.
    EXPECT_EQ(regs.cflag, 1u);
    EXPECT_EQ(regs.eax, 0x1234u);
    EXPECT_EQ(regs.edx, 0x5678u);
}

TEST(machine, delay_advances_the_virtual_clock) {
    virtual_pc::use_virtual_clock();
    uint64_t before = virtual_pc::clock_counts();
    delay(1000);
    // 1000 ms is one second, and so exactly the timer's input frequency in counts.
    EXPECT_EQ(virtual_pc::clock_counts() - before, virtual_pc::pit_input_hz);
}

// These boot the machine in the child on the real-time clock: the child must be a fresh process.
TEST(machine, an_unknown_front_end_is_refused) {
    // This style starts the test program anew for the child, instead of only forking a process
    // whose machine may already be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("ZBK_FRONTEND", "teletype", 1);
            linear(0);
        },
        testing::ExitedWithCode(2), "no front end named \"teletype\"");
}

TEST(machine, end_program_ends_with_its_code) {
    virtual_pc::use_virtual_clock();
    // The empty pattern matches whatever is printed; only the exit code counts.
    EXPECT_EXIT(virtual_pc::end_program(3), testing::ExitedWithCode(3), "");
}

TEST(machine, use_virtual_clock_after_a_real_time_start_is_refused) {
    // The first linear call in the child has to be the one that boots the machine, here on the
    // real-time clock.
    SKIP_UNLESS_ALONE_IN_PROCESS();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            setenv("ZBK_FRONTEND", "none", 1);
            linear(0);
            virtual_pc::use_virtual_clock();
        },
        "use_virtual_clock comes after");
}

TEST(machine, rand_is_the_fixed_generator) {
    virtual_pc::use_virtual_clock();
    srand(1);
    std::vector<int> first = {rand(), rand(), rand()};
    // From seed 1 the generator computes 1 * 1103515245 + 12345 = 1103527590, and dividing by
    // 65536 gives 16838. Seeding again starts the same series over.
    EXPECT_EQ(first, (std::vector<int>{16838, 5758, 10113}));
    srand(1);
    EXPECT_EQ(rand(), 16838);
}

} // namespace
