// The keyboard handler on the virtual clock: the key table and the hit counter from the bytes
// the controller delivers, what reaches the BIOS while it is installed, and its removal.
#include <functional>
#include <gtest/gtest.h>

#include "machine.h"
#include "own_process.h"
#include "zbk.h"

namespace {

using virtual_pc::key_down;
using virtual_pc::key_up;

// Make codes without a prefix; key_down and key_up take a flag for the keys that send one. A break
// code is the make code with bit 7 set, such as 9Eh for 1Eh.
constexpr uint8_t a_key = 0x1E, b_key = 0x30, control = 0x1D, alt = 0x38, up_arrow = 0x48;
constexpr uint8_t del = 0x53, scroll_lock = 0x46, pause = 0x45;

// Bytes are delivered as the clock advances, so a check right after key_down could come too early.
// These 20 ms are enough even for the six bytes of Pause.
void let_bytes_arrive() {
    virtual_pc::advance_clock(virtual_pc::pit_input_hz / 50);
}

void advance_milliseconds(uint64_t milliseconds) {
    // Multiplying first means that the integer division loses less than one count.
    virtual_pc::advance_clock(virtual_pc::pit_input_hz * milliseconds / 1000);
}

TEST(zkeyint, bytes_set_or_clear_the_entry_of_their_low_seven_bits) {
    struct byte_case {
        const char *what;
        std::function<void()> send;
        int entry;
        int16_t before, after;
        int hits;
    };
    // The rows run in order on one keyboard, so the second releases the key pressed by the first.
    // E0h has bit 7 set and therefore acts as a break code for entry 60h, and a key with this
    // prefix counts two hits.
    const byte_case cases[] = {
        {"a make code sets its entry", [] { key_down(a_key); }, a_key, 0, 1, 1},
        {"its break code clears it", [] { key_up(a_key); }, a_key, 1, 0, 1},
        {"a grey arrow lands on the keypad arrow's entry", [] { key_down(up_arrow, true); },
         up_arrow, 0, 1, 2},
        {"its E0h prefix clears entry 60h", [] { key_down(up_arrow, true); }, 0x60, 1, 0, 2},
        {"Pause sends six bytes and ends released", [] { key_down(pause, true); }, pause, 1, 0, 6},
        {"Pause's E1h prefix clears entry 61h", [] { key_down(pause, true); }, 0x61, 1, 0, 6},
        // After Pause: with Ctrl held, Pause would be Break.
        {"right Ctrl lands on Ctrl's entry", [] { key_down(control, true); }, control, 0, 1, 2},
        {"the controller's FAh reply clears entry 7Ah", [] { port_out(0x60, 0xED); }, 0x7A, 1, 0,
         1},
        {"a FEh byte clears entry 7Eh", [] { key_up(0x7E); }, 0x7E, 1, 0, 1},
        {"a 00h byte sets entry 0", [] { key_down(0x00); }, 0x00, 0, 1, 1},
    };
    virtual_pc::use_virtual_clock();
    zhookkeys();
    for (const byte_case &c : cases) {
        SCOPED_TRACE(c.what);
        // Plants the opposite of the expected value, so a row fails if its entry is not written.
        zkeys[c.entry] = c.before;
        const int hits_before = zkeyhits.load();
        c.send();
        let_bytes_arrive();
        EXPECT_EQ(zkeys[c.entry].load(), c.after);
        EXPECT_EQ(zkeyhits.load() - hits_before, c.hits);
    }
}

TEST(zkeyint, the_hit_counter_wraps_at_16_bits) {
    virtual_pc::use_virtual_clock();
    zhookkeys();
    // A make and a break byte follow: 32766 + 2 = 32768, which is -32768 in a signed 16-bit
    // counter.
    zkeyhits = 32766;
    key_down(a_key);
    key_up(a_key);
    let_bytes_arrive();
    EXPECT_EQ(zkeyhits.load(), -32768);
}

TEST(zkeyint, a_held_key_stays_down_through_its_repeats_which_each_count) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    zhookkeys();
    key_down(a_key);
    advance_milliseconds(1500);
    EXPECT_EQ(zkeys[a_key].load(), 1);
    EXPECT_GT(zkeyhits.load(), 5) << "the make code and its typematic repeats";
    key_up(a_key);
    let_bytes_arrive();
    EXPECT_EQ(zkeys[a_key].load(), 0);
}

TEST(zkeyint, a_key_held_before_hooking_reads_0_until_its_next_repeat) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    key_down(a_key);
    advance_milliseconds(100);
    zhookkeys();
    // The key has now been down for 400 ms without a repeat; by 600 ms the first one has come and
    // sets the entry. Hooking itself does not find out which keys are held.
    advance_milliseconds(300);
    EXPECT_EQ(zkeys[a_key].load(), 0);
    advance_milliseconds(200);
    EXPECT_EQ(zkeys[a_key].load(), 1);
}

TEST(zkeyint, neither_hooking_nor_unhooking_changes_the_table) {
    virtual_pc::use_virtual_clock();
    zhookkeys();
    key_down(a_key);
    let_bytes_arrive();
    zunhookkeys();
    key_up(a_key); // seen by the BIOS only
    let_bytes_arrive();
    zhookkeys();
    // The break code went to the BIOS handler, so the entry keeps its 1 from the first
    // installation. A program that hooks again cannot take an old entry as proof that the key is
    // down.
    EXPECT_EQ(zkeys[a_key].load(), 1);
}

TEST(zkeyint, no_key_reaches_the_bios_while_installed) {
    virtual_pc::use_virtual_clock();
    const interrupt_vector bios = get_vector(9);
    zhookkeys();
    virtual_pc::type_character('x');
    for (const bool down : {true, false}) {
        // The first pass holds Ctrl, Alt and Del together, on which a BIOS handler restarts the
        // machine; the second pass releases them.
        for (const auto &[code, extended] :
             {std::pair{control, false}, std::pair{alt, false}, std::pair{del, true}}) {
            down ? key_down(code, extended) : key_up(code, extended);
        }
    }
    // Ctrl is up again, so this is Pause, on which a BIOS handler would wait for another key.
    key_down(pause, true);
    key_down(control);
    key_down(scroll_lock, true); // Ctrl+Break
    key_up(scroll_lock, true);
    key_up(control);
    let_bytes_arrive();
    set_vector(9, bios); // by hand: zunhookkeys would drain what reached the BIOS
    EXPECT_FALSE(kbhit());
}

TEST(zkeyint, unhooking_drains_what_the_bios_took_meanwhile) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    virtual_pc::type_character('q');
    let_bytes_arrive();
    zhookkeys();
    key_down(a_key);
    virtual_pc::advance_clock(1); // taken by the handler
    key_down(b_key);              // still on its way when the BIOS handler comes back
    zunhookkeys();
    // Only the make code of the first key was counted; the byte of the second went to the BIOS
    // handler.
    EXPECT_EQ(zkeyhits.load(), 1);
    // The drain takes the q typed before hooking as well as the key that arrived during the
    // removal.
    EXPECT_FALSE(kbhit());
}

TEST(zkeyint, a_second_hook_keeps_the_bios_handler_to_put_back) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    const interrupt_vector bios = get_vector(9);
    zhookkeys();
    // If this call saved the vector again, it would save the module's own handler, and the removal
    // would put that one back.
    zhookkeys();
    zunhookkeys();
    EXPECT_EQ(get_vector(9).handler, bios.handler);
    virtual_pc::type_character('k');
    EXPECT_EQ(getch(), 'k');
}

TEST(zkeyint, unhooking_without_hooking_keeps_the_handler_and_the_keys) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    const interrupt_vector bios = get_vector(9);
    virtual_pc::type_character('k');
    let_bytes_arrive();
    // With nothing installed the call must not drain the buffer, or the waiting k would be lost.
    zunhookkeys();
    EXPECT_EQ(get_vector(9).handler, bios.handler);
    EXPECT_EQ(getch(), 'k');
}

} // namespace
