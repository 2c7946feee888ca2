// The BIOS keyboard: the int 9 handler that turns the controller's scan codes into key words
// (character code in the low byte, scan code in the high byte; 0 as the character for keys
// without one, grey keys included) in the key buffer, int 16h, and the run-time's getch/kbhit.
//
// The shift keys and the lock keys give no key word: the handler keeps their state in the BIOS
// data area (the shift flags at 40:17h, the keys held at 40:18h) and, for Caps Lock, Num Lock
// and Scroll Lock, turns the keyboard's lights on and off (their bits at 40:97h). A lock key
// toggles once per press, not on its repeats. Insert toggles its flag too and gives its key word.
// With Num Lock on (or Shift held, not both) the keypad gives digits and the point. Ctrl+Break
// empties the key buffer, puts the word 0000h in it, marks the break at 40:71h and calls int
// 1Bh. Pause gives nothing (a PC would hold the program until the next key).
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include "bios.h"
#include "bus.h"
#include "clock.h"
#include "cpu.h"
#include "keyboard_layout.h"
#include "machine.h"
#include "machine_parts.h"
#include "runtime.h"

namespace virtual_pc {
namespace {

constexpr uint8_t extended_prefix = 0xE0;
// Pause arrives as E1 1D 45 E1 9D C5: each E1 is followed by two bytes that are no key of their
// own. The BIOS swallows them (a PC would hold the program until the next key).
constexpr uint8_t pause_prefix = 0xE1;
constexpr int bytes_after_pause_prefix = 2;
constexpr uint8_t break_bit = 0x80;
constexpr uint8_t keyboard_acknowledge = 0xFA;
constexpr uint8_t set_lights_command = 0xED;
constexpr uint16_t keyboard_data_port = 0x60;

constexpr uint8_t num_lock_key = 0x45, scroll_lock_key = 0x46, insert_key = 0x52;
// Scroll Lock's code with the E0 prefix is what the keyboard sends for Ctrl+Break.
constexpr uint8_t break_key = scroll_lock_key;

// The BIOS data area's keyboard bytes.
constexpr uint32_t shift_flags_address = 0x417, keys_held_address = 0x418;
constexpr uint32_t break_flag_address = 0x471, lights_address = 0x497;
// Bits of 40:17h; 40:18h has the lock keys' and Insert's in the same places while they are held.
namespace shift_bits {
constexpr uint8_t right_shift = 0x01, left_shift = 0x02, control = 0x04, alt = 0x08;
constexpr uint8_t scroll_lock = 0x10, num_lock = 0x20, caps_lock = 0x40, insert = 0x80;
} // namespace shift_bits
constexpr uint8_t break_seen = 0x80;
constexpr int break_interrupt = 0x1B;
// Larger than a PC's 15 keys, so that text a front end types ahead of the program is not lost.
constexpr size_t key_buffer_capacity = 256;

// The key buffer: written by the int 9 handler, read by the program.
struct key_buffer {
    std::mutex mutex;
    std::condition_variable key_arrived;
    std::deque<uint16_t> words;
};
key_buffer &buffer() {
    static auto *keys = new key_buffer();
    return *keys;
}

void store_key_word(uint16_t word) {
    auto &keys = buffer();
    {
        std::lock_guard lock(keys.mutex);
        if (keys.words.size() >= key_buffer_capacity) return;
        keys.words.push_back(word);
    }
    keys.key_arrived.notify_all();
}

std::optional<uint16_t> peek_key_word() {
    auto &keys = buffer();
    std::lock_guard lock(keys.mutex);
    if (keys.words.empty()) return std::nullopt;
    return keys.words.front();
}

void clear_key_buffer() {
    auto &keys = buffer();
    std::lock_guard lock(keys.mutex);
    keys.words.clear();
}

std::optional<uint16_t> take_key_word() {
    auto &keys = buffer();
    std::lock_guard lock(keys.mutex);
    if (keys.words.empty()) return std::nullopt;
    uint16_t word = keys.words.front();
    keys.words.pop_front();
    return word;
}

// The handler's own state (it runs holding the CPU lock); the shift flags are in the BIOS data
// area.
struct scan_state {
    bool extended_next = false;
    int pause_bytes_left = 0;
    // Each Ctrl and Alt key, left and right, so that letting go of one keeps the other's flag.
    bool controls[2] = {}, alts[2] = {};
} scan;

uint8_t &shift_flags() {
    return *linear(shift_flags_address);
}
uint8_t &keys_held() {
    return *linear(keys_held_address);
}

bool shift_flag(uint8_t bit) {
    return shift_flags() & bit;
}
void set_shift_flag(uint8_t bit, bool on) {
    shift_flags() = uint8_t(on ? shift_flags() | bit : shift_flags() & ~bit);
}

// The keyboard's lights follow the lock flags: the BIOS sends the set-lights command and its bits
// (Scroll Lock 1, Num Lock 2, Caps Lock 4), as on a PC.
void show_lock_lights() {
    const uint8_t flags = shift_flags();
    const auto lights =
        uint8_t((flags & shift_bits::scroll_lock ? 1 : 0) | (flags & shift_bits::num_lock ? 2 : 0) |
                (flags & shift_bits::caps_lock ? 4 : 0));
    *linear(lights_address) = lights;
    port_out(keyboard_data_port, set_lights_command);
    port_out(keyboard_data_port, lights);
}

// A lock key (or Insert) toggles its flag when it goes down, not while it repeats.
void track_toggle(uint8_t bit, bool released) {
    const bool held = keys_held() & bit;
    keys_held() = uint8_t(released ? keys_held() & ~bit : keys_held() | bit);
    if (released || held) return;
    shift_flags() ^= bit;
    if (bit != shift_bits::insert) show_lock_lights();
}

void track_pair(bool (&keys)[2], bool right, bool released, uint8_t bit) {
    keys[right] = !released;
    set_shift_flag(bit, keys[0] || keys[1]);
}

// Updates the shift flags; true when the key is a shift or lock key (it gives no key word).
bool track_shift_key(uint8_t code, bool released, bool extended) {
    switch (code) {
    case scan_codes::left_shift:
    case scan_codes::right_shift:
        // Keyboards send extended shift codes around grey keys; they change nothing.
        if (!extended)
            set_shift_flag(code == scan_codes::left_shift ? shift_bits::left_shift
                                                          : shift_bits::right_shift,
                           !released);
        return true;
    case scan_codes::control:
        track_pair(scan.controls, extended, released, shift_bits::control);
        return true;
    case scan_codes::alt:
        track_pair(scan.alts, extended, released, shift_bits::alt);
        return true;
    case scan_codes::caps_lock:
        track_toggle(shift_bits::caps_lock, released);
        return true;
    case num_lock_key:
        track_toggle(shift_bits::num_lock, released);
        return true;
    case scroll_lock_key:
        if (extended) return false; // Ctrl+Break
        track_toggle(shift_bits::scroll_lock, released);
        return true;
    default:
        return false;
    }
}

bool shifted() {
    return shift_flag(shift_bits::left_shift) || shift_flag(shift_bits::right_shift);
}

// The keypad's digit keys (not its grey twins) give digits with Num Lock on or Shift held, not
// both; otherwise they move the cursor.
constexpr char keypad_digits[] = "789-456+1230.";
constexpr uint8_t first_keypad_key = 0x47;

bool keypad_gives_digit(uint8_t code) {
    return code >= first_keypad_key && code < first_keypad_key + sizeof keypad_digits - 1 &&
           shift_flag(shift_bits::num_lock) != shifted();
}

char character_of(uint8_t code) {
    if (keypad_gives_digit(code)) return keypad_digits[code - first_keypad_key];
    key_characters characters = characters_of_key(code);
    bool letter = characters.plain >= 'a' && characters.plain <= 'z';
    bool shift = shifted();
    if (letter && shift_flag(shift_bits::caps_lock)) shift = !shift;
    if (shift_flag(shift_bits::alt)) return 0;
    if (letter && shift_flag(shift_bits::control)) return char(characters.plain & 0x1F);
    return shift ? characters.shifted : characters.plain;
}

// Ctrl+Break: the buffer holds only the word 0000h, the break is marked and int 1Bh runs.
void take_break() {
    clear_key_buffer();
    store_key_word(0x0000);
    *linear(break_flag_address) |= break_seen;
    if (interrupt_vector handler = get_vector(break_interrupt); handler.handler) handler.handler();
}

// Insert (the grey one, or the keypad's while it moves the cursor) toggles the insert flag once a
// press; true when it was Insert.
bool track_insert(uint8_t code, bool released, bool extended) {
    if (code != insert_key || (!extended && keypad_gives_digit(code))) return false;
    const bool repeat = keys_held() & shift_bits::insert;
    track_toggle(shift_bits::insert, released);
    if (!released && !repeat) store_key_word(uint16_t(insert_key) << 8);
    return true;
}

// The key word of a key press, 0 for a press that gives none.
uint16_t key_word_of(uint8_t code, bool extended) {
    uint16_t scan = uint16_t(code) << 8;
    if (extended) {
        // The grey Enter and / keep their characters; the grey cursor keys have none.
        if (code == scan_codes::enter || code == scan_codes::slash) {
            return scan | uint8_t(characters_of_key(code).plain);
        }
        return key_exists(code) ? scan : 0;
    }
    return key_exists(code) ? scan | uint8_t(character_of(code)) : 0;
}

void take_scan_byte(uint8_t byte) {
    if (byte == keyboard_acknowledge) return; // the keyboard took the lights' command
    if (byte == pause_prefix) {
        scan.pause_bytes_left = bytes_after_pause_prefix;
        return;
    }
    if (scan.pause_bytes_left > 0) {
        --scan.pause_bytes_left;
        return;
    }
    if (byte == extended_prefix) {
        scan.extended_next = true;
        return;
    }
    bool extended = scan.extended_next;
    scan.extended_next = false;
    uint8_t code = byte & ~break_bit;
    bool released = byte & break_bit;
    if (track_shift_key(code, released, extended) || track_insert(code, released, extended) ||
        released)
        return;
    if (extended && code == break_key) return take_break();
    if (uint16_t word = key_word_of(code, extended)) store_key_word(word);
}

void bios_keyboard_interrupt() {
    take_scan_byte(port_in(0x60));
    send_end_of_interrupt();
}

// Waiting with the virtual clock lets time pass in steps; nobody can type while the program
// waits, so a wait that outlasts a generous limit is a test without its keys.
constexpr uint64_t virtual_wait_step_ms = 1;
constexpr uint64_t virtual_wait_limit_ms = 60'000;

uint16_t wait_for_key_word_virtual() {
    for (uint64_t waited = 0;; waited += virtual_wait_step_ms) {
        if (auto word = take_key_word()) return *word;
        if (waited >= virtual_wait_limit_ms) {
            std::fprintf(stderr, "virtual PC: the program waits for a key that never comes "
                                 "(virtual clock: type keys before it waits)\n");
            std::abort();
        }
        advance_clock(counts_of_milliseconds(virtual_wait_step_ms));
    }
}

uint16_t wait_for_key_word() {
    interrupts_enabled_while_waiting handlers_run;
    if (clock_is_virtual()) return wait_for_key_word_virtual();
    auto &keys = buffer();
    std::unique_lock lock(keys.mutex);
    keys.key_arrived.wait(lock, [&] { return !keys.words.empty(); });
    uint16_t word = keys.words.front();
    keys.words.pop_front();
    return word;
}

// A key test takes the BIOS a moment, as a port read does, so that a loop polling it sees
// time pass on the virtual clock, and the devices (the keyboard, a serial port) with it.
// Programs wait on it: it is a poll, which changes only when a key comes.
std::optional<uint16_t> test_for_key_word() {
    std::optional<uint16_t> word;
    polled(poll_sources::key_test, [&] {
        charge_port_read();
        if (clock_is_virtual()) {
            advance_clock(0);
        } else {
            run_due_interrupts();
        }
        word = peek_key_word();
        return poll_answer{word ? 0x10000u | *word : 0, UINT64_MAX};
    });
    return word;
}

// int 16h: AH=00h/10h read a key word (waiting), AH=01h/11h give the waiting key word without
// taking it, or 0 when none is waiting.
void keyboard_service(cpu_registers &regs) {
    regs.cflag = 0;
    switch ((regs.eax >> 8) & 0xFF) {
    case 0x00:
    case 0x10:
        set_low_word(regs.eax, wait_for_key_word());
        break;
    case 0x01:
    case 0x11:
        set_low_word(regs.eax, test_for_key_word().value_or(0));
        break;
    default:
        regs.cflag = 1;
        break;
    }
}

// getch gives a key without a character as 0 and then its scan code.
int pending_scan_code = -1;

} // namespace

void install_bios_keyboard() {
    set_vector(0x09, {bios_keyboard_interrupt, bios_selector});
    provide_service(0x16, keyboard_service);
}

} // namespace virtual_pc

int getch() {
    using namespace virtual_pc;
    boot();
    if (pending_scan_code >= 0) return std::exchange(pending_scan_code, -1);
    uint16_t word = wait_for_key_word();
    uint8_t character = word & 0xFF;
    if (character == 0) pending_scan_code = word >> 8;
    return character;
}

int kbhit() {
    using namespace virtual_pc;
    boot();
    return pending_scan_code >= 0 || test_for_key_word().has_value();
}
