// Keys from the host through the controller, IRQ1 and the BIOS to getch, kbhit and int 16h.
#include <atomic>
#include <gtest/gtest.h>
#include <vector>

#include "machine.h"
#include "own_process.h"
#include "runtime.h"

namespace {

constexpr uint8_t up_arrow = 0x48, a_key = 0x1E, left_shift = 0x2A;

// The answer is the key word in AX: scan code in the high byte, character in the low byte. Flags
// are not passed back, so a caller judges by AX alone.
uint16_t int16(uint16_t ax) {
    cpu_registers regs;
    regs.eax = ax;
    call_interrupt(0x16, regs);
    return uint16_t(regs.eax);
}

TEST(bios_keyboard, getch_gives_characters_and_0_before_the_scan_code_of_other_keys) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    struct key_case {
        const char *name;
        void (*type)();
        std::vector<int> codes;
    };
    const key_case cases[] = {
        {"letter", [] { virtual_pc::type_character('q'); }, {'q'}},
        {"shifted letter", [] { virtual_pc::type_character('Q'); }, {'Q'}},
        {"punctuation", [] { virtual_pc::type_character('?'); }, {'?'}},
        {"Enter", [] { virtual_pc::type_character('\n'); }, {13}},
        {"Esc", [] { virtual_pc::type_character(27); }, {27}},
        {"Backspace", [] { virtual_pc::type_character(8); }, {8}},
        {"grey arrow",
         [] {
             virtual_pc::key_down(up_arrow, true);
             virtual_pc::key_up(up_arrow, true);
         },
         {0, 0x48}},
        {"keypad arrow",
         [] {
             virtual_pc::key_down(up_arrow);
             virtual_pc::key_up(up_arrow);
         },
         {0, 0x48}},
        {"F1",
         [] {
             virtual_pc::key_down(0x3B);
             virtual_pc::key_up(0x3B);
         },
         {0, 0x3B}},
        {"grey Enter",
         [] {
             virtual_pc::key_down(0x1C, true);
             virtual_pc::key_up(0x1C, true);
         },
         {13}},
    };
    virtual_pc::use_virtual_clock();
    for (const key_case &c : cases) {
        c.type();
        std::vector<int> got;
        // Reads just as many codes as the case expects; the kbhit check that follows catches a key
        // that gave more.
        for (size_t i = 0; i < c.codes.size(); ++i) got.push_back(getch());
        EXPECT_EQ(got, c.codes) << c.name;
        EXPECT_FALSE(kbhit()) << c.name;
    }
}

TEST(bios_keyboard, keys_queue_in_order_and_kbhit_does_not_take_them) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    EXPECT_FALSE(kbhit());
    for (char c : std::string("ok\n")) EXPECT_TRUE(virtual_pc::type_character(c));
    // Gives the bytes a hundredth of a second to pass through IRQ1 to the BIOS buffer, since kbhit
    // reports only what is there and does not wait.
    virtual_pc::advance_clock(virtual_pc::pit_input_hz / 100);
    EXPECT_TRUE(kbhit());
    // Asked twice on purpose: had the first call taken the key, the reads below would not start
    // with 'o'.
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(getch(), 'o');
    EXPECT_EQ(getch(), 'k');
    EXPECT_EQ(getch(), 13);
}

TEST(bios_keyboard, pause_gives_no_key_and_the_keys_after_it_read_as_usual) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    constexpr uint8_t pause = 0x45;
    // The Pause sequence contains 0x1D and 0x45, also the codes of Ctrl and Num Lock. Handled as
    // those keys, they could change how the 'a' after them reads.
    virtual_pc::key_down(pause, true);
    virtual_pc::key_up(pause, true);
    virtual_pc::type_character('a');
    virtual_pc::advance_clock(virtual_pc::pit_input_hz / 10);
    EXPECT_EQ(getch(), 'a');
    EXPECT_FALSE(kbhit());
}

TEST(bios_keyboard, int_16h_gives_key_words_and_tests_without_taking) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    EXPECT_EQ(int16(0x0100), 0) << "no key waiting";
    virtual_pc::type_character('a');
    virtual_pc::key_down(up_arrow, true);
    virtual_pc::key_up(up_arrow, true);
    virtual_pc::advance_clock(virtual_pc::pit_input_hz / 100);
    // 0x1E61 is scan code 0x1E over 0x61, the character 'a'. Function 1 only looks, so function 0
    // then returns the same word.
    EXPECT_EQ(int16(0x0100), 0x1E61);
    EXPECT_EQ(int16(0x0000), 0x1E61);
    EXPECT_EQ(int16(0x1000), 0x4800) << "grey keys give no character";
}

TEST(bios_keyboard, control_and_alt_change_the_character) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    // The modifier goes down before the character and up after it, so the BIOS sees it held. Ctrl
    // turns 'c' into 0x03 under scan code 0x2E; Alt leaves 'x' with character 0 and scan code
    // 0x2D.
    virtual_pc::key_down(0x1D);
    virtual_pc::type_character('c');
    virtual_pc::key_up(0x1D);
    virtual_pc::key_down(0x38);
    virtual_pc::type_character('x');
    virtual_pc::key_up(0x38);
    EXPECT_EQ(int16(0x0000), 0x2E03);
    EXPECT_EQ(int16(0x0000), 0x2D00);
}

TEST(bios_keyboard, type_character_refuses_characters_without_a_key) {
    virtual_pc::use_virtual_clock();
    // 0xE9 lies outside ASCII and 0 is no character. Both must be refused without leaving anything
    // in the buffer, which the kbhit check confirms.
    EXPECT_FALSE(virtual_pc::type_character('\xE9'));
    EXPECT_FALSE(virtual_pc::type_character(0));
    EXPECT_FALSE(kbhit());
}

TEST(bios_keyboard, getch_with_no_key_coming_stops_the_test) {
    virtual_pc::use_virtual_clock();
    // On the virtual clock nobody else can press a key, so waiting would never end. The death test
    // runs getch in a child process, and this one lives on.
    EXPECT_DEATH(getch(), "waits for a key that never comes");
}

// The BIOS data area's shift flags, keys held and lights.
uint8_t shift_flags() {
    // The toggles checked below are 0x10 for Scroll Lock, 0x20 for Num Lock, 0x40 for Caps Lock
    // and 0x80 for Insert.
    return *linear(0x417);
}
uint8_t keys_held() {
    // A lock key's bit here is set while the key is down, at the same position as its toggle in
    // the byte before.
    return *linear(0x418);
}
uint8_t lights() {
    // The lights are ordered differently from the flags: 0x01 Scroll Lock, 0x02 Num Lock, 0x04
    // Caps Lock.
    return *linear(0x497);
}

void tap(uint8_t code, bool extended = false) {
    virtual_pc::key_down(code, extended);
    virtual_pc::key_up(code, extended);
    // A twentieth of a second lets both the make and the break code reach the BIOS before a caller
    // looks at flags or buffer.
    virtual_pc::advance_clock(virtual_pc::pit_input_hz / 20);
}

TEST(bios_keyboard, lock_keys_toggle_their_flags_and_lights_and_give_no_key) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    // One flag value serves both bytes, the toggles and the keys held; the light needs its own.
    struct lock_case {
        const char *name;
        uint8_t code, flag, light;
    };
    const lock_case cases[] = {
        {"Num Lock", 0x45, 0x20, 0x02},
        {"Scroll Lock", 0x46, 0x10, 0x01},
        {"Caps Lock", 0x3A, 0x40, 0x04},
    };
    virtual_pc::use_virtual_clock();
    for (const lock_case &c : cases) {
        // Held for a second, the key repeats; it still toggles once.
        virtual_pc::key_down(c.code);
        // Well past the half-second delay, so several more make codes arrive. Toggling on each
        // would leave the flag to chance.
        virtual_pc::advance_clock(virtual_pc::pit_input_hz);
        EXPECT_EQ(keys_held() & c.flag, c.flag) << c.name << " is held";
        virtual_pc::key_up(c.code);
        virtual_pc::advance_clock(virtual_pc::pit_input_hz / 20);
        EXPECT_FALSE(kbhit()) << c.name;
        // Compares the whole byte, so a lock left on by the case before would fail here. The
        // second press below therefore has to switch each lock off again.
        EXPECT_EQ(shift_flags(), c.flag) << c.name;
        EXPECT_EQ(keys_held(), 0) << c.name;
        EXPECT_EQ(lights(), c.light) << c.name;
        tap(c.code);
        EXPECT_EQ(shift_flags(), 0) << c.name << " pressed again";
        EXPECT_EQ(lights(), 0) << c.name << " pressed again";
        EXPECT_FALSE(kbhit()) << c.name << " pressed again";
    }
}

TEST(bios_keyboard, num_lock_makes_the_keypad_give_digits_unless_shift_is_held) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    constexpr uint8_t keypad_8 = 0x48, keypad_point = 0x53;
    // All keys are typed first and read at the end, so each word must have been settled when its
    // key arrived, not when it is read. Num Lock itself adds no word.
    tap(keypad_8);
    tap(0x45);
    tap(keypad_8);
    tap(keypad_point);
    tap(keypad_8, true); // the grey arrow stays an arrow
    // Shift reverses Num Lock for the keypad, so this 8 is a cursor key again.
    virtual_pc::key_down(left_shift);
    tap(keypad_8);
    virtual_pc::key_up(left_shift);
    EXPECT_EQ(int16(0x0000), 0x4800) << "Num Lock off: the cursor key";
    // 0x48 is the key's scan code and 0x38 the digit '8'; the next word likewise pairs 0x53 with
    // 0x2E, the point.
    EXPECT_EQ(int16(0x0000), 0x4838);
    EXPECT_EQ(int16(0x0000), 0x532E);
    EXPECT_EQ(int16(0x0000), 0x4800) << "grey arrow";
    EXPECT_EQ(int16(0x0000), 0x4800) << "Num Lock and Shift";
    EXPECT_FALSE(kbhit());
}

TEST(bios_keyboard, insert_toggles_its_flag_once_a_press_and_gives_its_key) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    constexpr uint8_t insert = 0x52;
    virtual_pc::key_down(insert, true);
    virtual_pc::advance_clock(virtual_pc::pit_input_hz); // repeats
    virtual_pc::key_up(insert, true);
    virtual_pc::advance_clock(virtual_pc::pit_input_hz / 20);
    EXPECT_EQ(shift_flags(), 0x80);
    tap(insert); // the keypad's Insert, Num Lock off
    EXPECT_EQ(shift_flags(), 0x00);
    tap(0x45);
    tap(insert); // with Num Lock on, the keypad's 0
    // Only Num Lock's 0x20 is set: typed as a digit, the key leaves Insert's 0x80 alone.
    EXPECT_EQ(shift_flags(), 0x20);
    // The first word comes from the grey key held for a second and the second from the keypad tap,
    // so the repeats added no words of their own.
    EXPECT_EQ(int16(0x0000), 0x5200);
    EXPECT_EQ(int16(0x0000), 0x5200);
    EXPECT_EQ(int16(0x0000), 0x5230);
    EXPECT_FALSE(kbhit());
}

int breaks_seen = 0;
void count_break() {
    ++breaks_seen;
}

TEST(bios_keyboard, ctrl_break_empties_the_buffer_for_a_zero_word_and_calls_int_1bh) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    set_vector(0x1B, {count_break, code_selector()});
    // A key is left waiting so that the emptying shows: without it, the first read below would
    // give 0x1E61 instead of 0.
    virtual_pc::type_character('a');
    virtual_pc::key_down(0x1D);
    // With Ctrl down the keyboard sends this key as E0 46, Break, instead of the Pause sequence.
    tap(0x45, true);
    virtual_pc::key_up(0x1D);
    virtual_pc::advance_clock(virtual_pc::pit_input_hz / 20);
    EXPECT_EQ(breaks_seen, 1);
    // Bit 7 of this BIOS byte records that Break was pressed.
    EXPECT_EQ(*linear(0x471) & 0x80, 0x80);
    EXPECT_EQ(int16(0x0000), 0x0000);
    EXPECT_FALSE(kbhit());
    EXPECT_EQ(shift_flags(), 0) << "Ctrl let go, Scroll Lock untouched";
}

// The controller as a program's own int 9 handler sees it.
std::vector<uint8_t> bytes_read;
void reading_handler() {
    // One read an interrupt: a prefix and the code after it therefore come in two separate calls.
    bytes_read.push_back(port_in(0x60));
    port_out(0x20, 0x20);
}

TEST(keyboard_controller, one_byte_per_irq1_with_e0_prefixes_and_break_codes) {
    virtual_pc::use_virtual_clock();
    set_vector(9, {reading_handler, code_selector()});
    virtual_pc::key_down(left_shift);
    virtual_pc::key_down(up_arrow, true);
    virtual_pc::key_up(up_arrow, true);
    virtual_pc::key_up(left_shift);
    virtual_pc::advance_clock(virtual_pc::pit_input_hz / 10);
    // Shift down is 2A, the arrow E0 48 and then E0 C8 on release, and Shift up AA, which is 2A
    // with bit 7 set: six interrupts for four key changes.
    EXPECT_EQ(bytes_read, (std::vector<uint8_t>{0x2A, 0xE0, 0x48, 0xE0, 0xC8, 0xAA}));
    // Bit 0 of port 64h is set while a byte waits to be read at port 60h.
    EXPECT_EQ(port_in(0x64) & 1, 0) << "output buffer empty";
}

TEST(keyboard_controller, next_byte_waits_until_the_last_one_is_read) {
    virtual_pc::use_virtual_clock();
    // Static, so that the handler can count in it without a capture; a lambda with captures would
    // not convert to a plain function pointer.
    static int interrupts = 0;
    set_vector(9, {[] {
                       ++interrupts;
                       port_out(0x20, 0x20);
                   },
                   code_selector()});
    virtual_pc::key_down(a_key);
    virtual_pc::key_up(a_key);
    virtual_pc::advance_clock(virtual_pc::pit_input_hz / 10);
    // The handler acknowledged the interrupt but did not read the byte, so the release code is
    // held back. Reading 0x1E below lets 0x9E through with the second interrupt.
    EXPECT_EQ(interrupts, 1);
    EXPECT_EQ(port_in(0x64) & 1, 1);
    EXPECT_EQ(port_in(0x60), a_key);
    virtual_pc::advance_clock(virtual_pc::pit_input_hz / 10);
    EXPECT_EQ(interrupts, 2);
    EXPECT_EQ(port_in(0x60), a_key | 0x80);
}

TEST(keyboard_controller, while_a_program_handler_owns_int_9_getch_sees_no_new_key) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    virtual_pc::type_character('x');
    virtual_pc::advance_clock(virtual_pc::pit_input_hz / 100);
    // Kept so that the BIOS handler can be put back; by now it has already buffered the 'x'.
    interrupt_vector bios = get_vector(9);
    set_vector(9, {reading_handler, code_selector()});
    virtual_pc::type_character('y');
    virtual_pc::advance_clock(virtual_pc::pit_input_hz / 100);
    // The bytes of 'y' were used up by the other handler, so the BIOS finds nothing to catch up
    // on.
    set_vector(9, bios);
    EXPECT_EQ(getch(), 'x');
    EXPECT_FALSE(kbhit());
}

} // namespace
