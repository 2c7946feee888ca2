// The BIOS keyboard: the int 9 handler that turns the controller's scan codes into key words
// (character code in the low byte, scan code in the high byte; 0 as the character for keys
// without one, grey keys included) in the key buffer, int 16h, and the run-time's getch/kbhit.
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

std::optional<uint16_t> take_key_word() {
    auto &keys = buffer();
    std::lock_guard lock(keys.mutex);
    if (keys.words.empty()) return std::nullopt;
    uint16_t word = keys.words.front();
    keys.words.pop_front();
    return word;
}

// The shift state, kept by the handler (it runs holding the CPU lock).
struct shift_state {
    bool left_shift = false, right_shift = false, control = false, alt = false;
    bool caps_lock = false;
    bool extended_next = false;
    int pause_bytes_left = 0;
} shifts;

// Updates the shift state; true when the key is a shift key (it gives no key word).
bool track_shift_key(uint8_t code, bool released, bool extended) {
    switch (code) {
    case scan_codes::left_shift:
    case scan_codes::right_shift:
        // Keyboards send extended shift codes around grey keys; they change nothing.
        if (!extended)
            (code == scan_codes::left_shift ? shifts.left_shift : shifts.right_shift) = !released;
        return true;
    case scan_codes::control:
        shifts.control = !released;
        return true;
    case scan_codes::alt:
        shifts.alt = !released;
        return true;
    case scan_codes::caps_lock:
        if (!released) shifts.caps_lock = !shifts.caps_lock;
        return true;
    default:
        return false;
    }
}

char character_of(uint8_t code) {
    key_characters characters = characters_of_key(code);
    bool letter = characters.plain >= 'a' && characters.plain <= 'z';
    bool shifted = shifts.left_shift || shifts.right_shift;
    if (letter && shifts.caps_lock) shifted = !shifted;
    if (shifts.alt) return 0;
    if (letter && shifts.control) return char(characters.plain & 0x1F);
    return shifted ? characters.shifted : characters.plain;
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
    if (byte == pause_prefix) {
        shifts.pause_bytes_left = bytes_after_pause_prefix;
        return;
    }
    if (shifts.pause_bytes_left > 0) {
        --shifts.pause_bytes_left;
        return;
    }
    if (byte == extended_prefix) {
        shifts.extended_next = true;
        return;
    }
    bool extended = shifts.extended_next;
    shifts.extended_next = false;
    uint8_t code = byte & ~break_bit;
    bool released = byte & break_bit;
    if (track_shift_key(code, released, extended) || released) return;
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
