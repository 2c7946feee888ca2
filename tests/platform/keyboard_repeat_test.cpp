// The keyboard's typematic repeat, its Pause sequence and its replies, as a program's own int 9
// handler reads them from port 60h, on the virtual clock.
#include <gtest/gtest.h>

#include <vector>

#include "machine.h"
#include "own_process.h"
#include "runtime.h"

namespace {

using virtual_pc::pit_input_hz;

// A release sends the make code with bit 7 set, so letting go of 0x1E arrives as 0x9E.
constexpr uint8_t a_key = 0x1E, b_key = 0x30, up_arrow = 0x48;

struct received_byte {
    uint8_t value;
    uint64_t at;
};
// Nothing here empties this vector, so bytes from an earlier test in the same process would stand
// in front of the next test's.
std::vector<received_byte> received;

void recording_handler() {
    // Braced initialisers run left to right, so the time is taken after the byte has been read.
    received.push_back({port_in(0x60), virtual_pc::clock_counts()});
    // The end-of-interrupt command lets the interrupt controller deliver IRQ1 again; without it
    // the next byte would raise no interrupt.
    port_out(0x20, 0x20);
}

void record_keyboard() {
    virtual_pc::use_virtual_clock();
    set_vector(9, {recording_handler, code_selector()});
}

std::vector<uint8_t> received_values() {
    std::vector<uint8_t> values;
    for (const received_byte &byte : received) values.push_back(byte.value);
    return values;
}

void advance_milliseconds(uint64_t milliseconds) {
    // Multiplying before dividing keeps parts of a second: 100 / 1000 on its own would be 0 in
    // whole numbers.
    virtual_pc::advance_clock(pit_input_hz * milliseconds / 1000);
}

TEST(keyboard_repeat, a_held_key_repeats_after_half_a_second_at_about_11_a_second) {
    record_keyboard();
    const uint64_t pressed = virtual_pc::clock_counts();
    virtual_pc::key_down(a_key);
    advance_milliseconds(1500);
    virtual_pc::key_up(a_key);
    advance_milliseconds(1000);
    // The repeats start at 500 ms and come about 92 ms apart, so the eleventh falls near 1417 ms
    // and a twelfth would come only after the release at 1500 ms.
    std::vector<uint8_t> expected(12, a_key); // the make code and eleven repeats
    expected.push_back(a_key | 0x80);
    ASSERT_EQ(received_values(), expected);
    EXPECT_NEAR(double(received[1].at - pressed), pit_input_hz / 2.0, 1000);
    // Entries 1 to 11 are the eleven repeats, which lie ten periods apart.
    const double period = double(received[11].at - received[1].at) / 10;
    EXPECT_NEAR(pit_input_hz / period, 10.9, 0.1);
}

TEST(keyboard_repeat, only_the_last_key_pressed_repeats_and_only_until_released) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    record_keyboard();
    virtual_pc::key_down(a_key);
    advance_milliseconds(100);
    virtual_pc::key_down(b_key);
    // Long enough for the repeat at 500 ms but not for the next at about 592 ms, hence two b codes
    // in all.
    advance_milliseconds(550);
    virtual_pc::key_up(b_key);
    advance_milliseconds(1000);
    const std::vector<uint8_t> expected{a_key, b_key, b_key, b_key | 0x80};
    EXPECT_EQ(received_values(), expected) << "a stays down but does not repeat again";
}

TEST(keyboard_repeat, an_extended_key_repeats_with_its_prefix) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    record_keyboard();
    virtual_pc::key_down(up_arrow, true);
    advance_milliseconds(550);
    virtual_pc::key_up(up_arrow, true);
    advance_milliseconds(100);
    const std::vector<uint8_t> expected{0xE0, up_arrow, 0xE0, up_arrow, 0xE0, up_arrow | 0x80};
    EXPECT_EQ(received_values(), expected);
}

TEST(keyboard_repeat, pause_sends_its_sequence_once_and_nothing_when_released) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    record_keyboard();
    virtual_pc::key_down(0x45, true);
    // Two seconds would bring many repeats from an ordinary key. The six bytes already hold the
    // make and break codes, so the release has nothing left to send.
    advance_milliseconds(2000);
    virtual_pc::key_up(0x45, true);
    advance_milliseconds(100);
    const std::vector<uint8_t> expected{0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};
    EXPECT_EQ(received_values(), expected);
}

TEST(keyboard_repeat, pause_with_ctrl_held_sends_break_once) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    record_keyboard();
    virtual_pc::key_down(0x1D, true);
    // With Ctrl down the same key sends E0 46 E0 C6, its make and break together. The final E0 9D
    // is Ctrl's own release.
    virtual_pc::key_down(0x45, true);
    advance_milliseconds(1000);
    virtual_pc::key_up(0x45, true);
    virtual_pc::key_up(0x1D, true);
    advance_milliseconds(50);
    EXPECT_EQ(received_values(),
              (std::vector<uint8_t>{0xE0, 0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0xE0, 0x9D}));
}

TEST(keyboard_repeat, a_command_to_the_keyboard_is_acknowledged) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    record_keyboard();
    // 0xED announces new lights and 0x02 is its argument; each of the two bytes gets its own 0xFA.
    port_out(0x60, 0xED);
    port_out(0x60, 0x02);
    advance_milliseconds(10);
    EXPECT_EQ(received_values(), (std::vector<uint8_t>{0xFA, 0xFA}));
}

TEST(keyboard_repeat, repeats_that_nobody_reads_stop_at_the_keyboards_buffer) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    set_vector(9, {[] { port_out(0x20, 0x20); }, code_selector()}); // never reads port 60h
    virtual_pc::key_down(a_key);
    // At about 10.9 a second, ten seconds would give over a hundred repeats if nothing held them
    // back.
    advance_milliseconds(10'000);
    set_vector(9, {recording_handler, code_selector()});
    // This frees the controller to pass on the next byte. The value is dropped, so it is not among
    // those counted below.
    port_in(0x60); // takes the byte that waited in the output buffer
    advance_milliseconds(100);
    EXPECT_LE(received.size(), 17u);
    EXPECT_GE(received.size(), 10u);
}

} // namespace
