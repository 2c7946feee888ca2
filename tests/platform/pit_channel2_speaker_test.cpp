// Timer channel 2 with its gate in port 61h, read live after a new control word, and the
// speaker it drives (through sound()/nosound() or the ports directly), with its log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "child_process.h"
#include "machine.h"
#include "own_process.h"
#include "runtime.h"

namespace {

// The control words used here ask for the low byte first and then the high one, so the two writes
// must keep this order. A count of 0 stands for 65536.
void start_channel_2(uint8_t control, uint16_t count) {
    port_out(0x43, control);
    port_out(0x42, uint8_t(count));
    port_out(0x42, uint8_t(count >> 8));
}

uint16_t read_channel_2() {
    // Read in a statement of its own because C++ does not fix the order of the operands of |, and
    // the port gives the low byte first.
    const uint8_t low = port_in(0x42);
    return uint16_t(low | port_in(0x42) << 8);
}

TEST(pit_channel_2, counts_only_while_its_gate_is_high) {
    virtual_pc::use_virtual_clock();
    port_out(0x61, 0x00);
    start_channel_2(0xB4, 0); // mode 2 from 65536
    virtual_pc::advance_clock(1000);
    port_out(0x43, 0xB0);
    EXPECT_EQ(read_channel_2(), 0) << "65536 read as 0: not counting";
    port_out(0x61, 0x01); // the rising gate starts the period
    virtual_pc::advance_clock(1000);
    port_out(0x43, 0xB0);
    // 1000 counts were advanced, and reading the low byte adds one, since each port read moves the
    // clock.
    EXPECT_EQ(65536 - read_channel_2(), 1001);
    port_out(0x61, 0x00);
    virtual_pc::advance_clock(5000);
    port_out(0x43, 0xB0);
    // The earlier high byte read added the 1002nd count before the gate fell; neither the 5000
    // counts nor these reads change it.
    EXPECT_EQ(65536 - read_channel_2(), 1002) << "held while the gate is low";
}

TEST(pit_channel_2, a_control_word_restarts_the_byte_order_of_the_reads) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    start_channel_2(0xB4, 0);
    virtual_pc::advance_clock(0x1234);
    port_out(0x43, 0xB0);
    port_in(0x42); // the low byte alone
    port_out(0x43, 0xB0);
    const uint16_t count = read_channel_2();
    // One extra count for the lone low byte read and one for the low byte of the pair.
    EXPECT_EQ(65536 - count, 0x1234 + 2) << "low byte first again, the count still running";
}

TEST(speaker, sounds_channel_2_while_port_61h_has_the_gate_and_speaker_bits) {
    struct tone_case {
        const char *what;
        std::function<void()> program;
        unsigned hertz;
    };
    // The cases run in order on one machine and build on each other: the two that clear a bit
    // start from the square wave set before them.
    const tone_case cases[] = {
        {"sound()", [] { sound(600); }, 600},
        {"nosound()", [] { nosound(); }, 0},
        {"a square wave and both bits",
         [] {
             start_channel_2(0xB6, 2711);
             port_out(0x61, port_in(0x61) | 0x03);
         },
         440},
        {"the speaker bit cleared", [] { port_out(0x61, 0x01); }, 0},
        {"the gate cleared", [] { port_out(0x61, 0x02); }, 0},
        {"a one-shot count",
         [] {
             // Control word 0xB0 selects mode 0, which ends in one change of level instead of a
             // wave, so no tone is reported even with both bits set.
             start_channel_2(0xB0, 2711);
             port_out(0x61, 0x03);
         },
         0},
        {"a tone below the lowest divisor", [] { sound(5); }, 18},
    };
    virtual_pc::use_virtual_clock();
    for (const tone_case &c : cases) {
        c.program();
        // Frequencies are whole hertz: 1193182 / 2711 is about 440. For 5 Hz the divisor would
        // exceed 65536, and the largest one gives 18.2, reported as 18.
        EXPECT_EQ(virtual_pc::speaker_frequency(), c.hertz) << c.what;
    }
}

TEST(speaker, every_change_of_tone_is_logged_when_asked) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    const child_outcome child = run_in_child([] {
        // From here on stderr goes wherever stdout goes, so text written to either ends up in one
        // stream.
        dup2(STDOUT_FILENO, STDERR_FILENO);
        setenv("ZBK_SPEAKER_LOG", "1", 1);
        virtual_pc::use_virtual_clock();
        sound(600);
        // The same tone again is no change and adds no line, so four calls give three lines.
        sound(600);
        sound(1000);
        nosound();
    });
    EXPECT_EQ(child.exit_code, 0);
    EXPECT_EQ(child.output, "speaker: 600 Hz\nspeaker: 1000 Hz\nspeaker: off\n");
}

} // namespace
