// Vectors, chaining, the interrupt flag and DPMI, on the virtual clock.
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>

#include "bus.h"
#include "machine.h"
#include "own_process.h"
#include "runtime.h"

namespace {

// Shared by the cases of this file and never set back to 0, so a case that compares it with a
// fixed number must have the process to itself.
std::atomic<int> ticks{0};
void counting_tick() {
    ticks.fetch_add(1, std::memory_order_relaxed);
    // The end of interrupt. Without it the controller would keep the line in service and hold back
    // the next tick.
    port_out(0x20, 0x20);
}

// The registers come by value, so the caller's set stays unchanged and can be used again; the
// results are in the returned copy. The function number replaces whatever EAX held.
cpu_registers dpmi(uint16_t function, cpu_registers regs = {}) {
    regs.eax = function;
    call_interrupt(0x31, regs);
    return regs;
}

TEST(vectors, the_machine_starts_with_bios_handlers_for_every_irq) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    for (int vector = 0x08; vector <= 0x0F; ++vector) {
        interrupt_vector v = get_vector(vector);
        EXPECT_NE(v.handler, nullptr) << vector;
        EXPECT_NE(v.selector, 0) << vector;
        // The BIOS handlers have a selector other than the program's, so a saved vector can be
        // told from one of its own.
        EXPECT_NE(v.selector, code_selector()) << vector;
    }
    EXPECT_EQ(get_vector(0x60).handler, nullptr);
}

TEST(vectors, set_vector_is_read_back_and_takes_the_irq) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    interrupt_vector old = get_vector(8);
    set_vector(8, {counting_tick, code_selector()});
    interrupt_vector now = get_vector(8);
    EXPECT_EQ(now.handler, counting_tick);
    EXPECT_EQ(now.selector, code_selector());
    // The timer starts with a period of 65536 clocks, so three periods give three ticks.
    virtual_pc::advance_clock(65536 * 3);
    EXPECT_EQ(ticks, 3);
    set_vector(8, old);
    virtual_pc::advance_clock(65536 * 3);
    EXPECT_EQ(ticks, 3);
}

TEST(vectors, chain_interrupt_runs_the_saved_handler_as_an_interrupt) {
    virtual_pc::use_virtual_clock();
    static bool ran_as_interrupt = false;
    // The handler is a plain function pointer, so the lambda cannot capture; the result goes
    // through a static instead.
    chain_interrupt({[] { ran_as_interrupt = virtual_pc::in_interrupt(); }, code_selector()});
    EXPECT_TRUE(ran_as_interrupt);
    EXPECT_FALSE(virtual_pc::in_interrupt());
    chain_interrupt({}); // a zero vector does nothing
}

TEST(vectors, dpmi_0204h_and_0205h_are_the_same_table) {
    virtual_pc::use_virtual_clock();
    cpu_registers set;
    set.ebx = 0x09;
    set.ecx = code_selector();
    set.edx = reinterpret_cast<uintptr_t>(&counting_tick);
    EXPECT_EQ(dpmi(0x0205, set).cflag, 0u);
    EXPECT_EQ(get_vector(9).handler, counting_tick);

    // Now the other way round: written with set_vector and read through DPMI. The selector is an
    // arbitrary number, which shows that the table gives it back unchanged.
    set_vector(0x0B, {counting_tick, 0x1234});
    cpu_registers query;
    query.ebx = 0x0B;
    cpu_registers got = dpmi(0x0204, query);
    EXPECT_EQ(got.cflag, 0u);
    EXPECT_EQ(got.ecx & 0xFFFF, 0x1234u);
    EXPECT_EQ(got.edx, reinterpret_cast<uintptr_t>(&counting_tick));
}

TEST(interrupt_flag, disabled_interrupts_wait_and_collapse_until_enabled) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    set_vector(8, {counting_tick, code_selector()});
    interrupts_disable();
    virtual_pc::advance_clock(65536 * 4);
    // Port reads are a place where a waiting interrupt could slip in, so a hundred of them must
    // leave the count at 0.
    for (int i = 0; i < 100; ++i) port_in(0x3DA);
    EXPECT_EQ(ticks, 0);
    interrupts_enable();
    // Four ticks fell due while interrupts were off, but three found the request already set and
    // were lost.
    EXPECT_EQ(ticks, 1) << "the PIC holds one request per line";
    interrupts_enable(); // enabling twice changes nothing
    virtual_pc::advance_clock(65536);
    EXPECT_EQ(ticks, 2);
}

TEST(interrupt_flag, is_left_alone_inside_a_handler) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    static int calls = 0, depth = 0, deepest = 0;
    set_vector(8, {[] {
                       ++calls;
                       deepest = std::max(deepest, ++depth);
                       interrupts_enable();
                       // Done in the first call alone, or each tick would bring on another. The
                       // second tick is due while the first handler still runs, with interrupts
                       // just enabled: a nested call would raise deepest to 2. That it does arrive
                       // later shows that the disable in the handler does not last beyond it.
                       if (calls == 1) virtual_pc::advance_clock(65536); // the next tick falls due
                       interrupts_disable();
                       port_out(0x20, 0x20);
                       --depth;
                   },
                   code_selector()});
    virtual_pc::advance_clock(65536);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(calls, 2) << "the tick that fell due inside came after the end of interrupt";
}

TEST(interrupt_flag, an_irq_without_a_handler_is_acknowledged) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    // With no handler, nobody sends the end of interrupt, so the machine has to do it; otherwise
    // the tick counted at the end would never come.
    set_vector(8, {});
    virtual_pc::advance_clock(65536);
    port_out(0x20, 0x0A); // OCW3 is ignored: port 20h reads the request register
    EXPECT_EQ(port_in(0x20) & 1, 0);
    set_vector(8, {counting_tick, code_selector()});
    virtual_pc::advance_clock(65536);
    EXPECT_EQ(ticks, 1) << "IRQ0 is not stuck in service";
}

TEST(dpmi, free_memory_information_reports_a_large_stable_block) {
    virtual_pc::use_virtual_clock();
    uint8_t info[48];
    std::memset(info, 0, sizeof info);
    cpu_registers regs;
    regs.es = data_selector();
    regs.edi = reinterpret_cast<uintptr_t>(info);
    cpu_registers result = dpmi(0x0500, regs);
    EXPECT_EQ(result.cflag, 0u);
    uint32_t largest;
    // The first four bytes of the block hold the largest free size, 64 << 20 or 67108864 bytes.
    // The second call must give the same, as if nothing had been used up.
    std::memcpy(&largest, info, 4);
    EXPECT_EQ(largest, 64u << 20);
    dpmi(0x0500, regs);
    std::memcpy(&largest, info, 4);
    EXPECT_EQ(largest, 64u << 20);
}

TEST(dpmi, lock_succeeds_and_unknown_functions_fail_with_8001h) {
    virtual_pc::use_virtual_clock();
    // BX:CX is the address and SI:DI the size of the region, here as large as they go: the lock
    // succeeds whatever the region.
    cpu_registers lock;
    lock.ebx = 0xFFFF;
    lock.ecx = 0xFFFF;
    lock.esi = 0xFFFF;
    lock.edi = 0xFFFF;
    EXPECT_EQ(dpmi(0x0600, lock).cflag, 0u);
    cpu_registers unknown = dpmi(0x0ABC);
    EXPECT_EQ(unknown.cflag, 1u);
    // 0x8001 is the DPMI code for an unsupported function. It comes in AX, so the upper bits of
    // EAX are masked off.
    EXPECT_EQ(unknown.eax & 0xFFFF, 0x8001u);
}

} // namespace
