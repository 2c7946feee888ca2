/*
 * Queues scan code bytes and hands them to the program one at a time. Presses, releases, due
 * repeats and writes to the data port append to the queue; advance_to moves its front byte into
 * the output buffer and raises IRQ1. Reading the data port frees the buffer and sets the earliest
 * time for the next byte.
 */
#include "keyboard.h"

#include <algorithm>

#include "clock.h"

namespace virtual_pc {
namespace {

constexpr uint16_t data_port = 0x60;
constexpr uint8_t extended_prefix = 0xE0;
constexpr uint8_t break_bit = 0x80;
constexpr uint8_t output_full_status = 0x01;
constexpr uint8_t acknowledge = 0xFA;
constexpr uint8_t pause_scan_code = 0x45;
constexpr uint8_t control_scan_code = 0x1D;
// About half a millisecond between two bytes, as a keyboard's serial line takes.
constexpr uint64_t byte_gap_counts = 600;
// Typematic repeat: 500 ms before the first repeat, then 10.9 a second.
constexpr uint64_t repeat_delay_counts = pit_input_hz / 2;
// Multiplying first matters: 10 / 109 alone is 0 in integers, and a zero period would keep the
// loop in repeat_held_key from ending.
constexpr uint64_t repeat_period_counts = pit_input_hz * 10 / 109;
// A keyboard holds a few bytes while the controller is not read; repeats beyond that are lost.
constexpr size_t keyboard_buffer_bytes = 16;

} // namespace

void keyboard_controller::queue_bytes(std::initializer_list<uint8_t> bytes, uint64_t at) {
    // With bytes already pending, the front one keeps its time. Otherwise the maximum preserves
    // the gap after the last read, even if a key arrives within it.
    if (!output_full_ && waiting_bytes_.empty()) next_byte_at_ = std::max(next_byte_at_, at);
    waiting_bytes_.insert(waiting_bytes_.end(), bytes);
    notify_events_changed();
}

void keyboard_controller::queue_key_byte(uint8_t byte, bool extended, uint64_t at) {
    if (extended) {
        queue_bytes({extended_prefix, byte}, at);
    } else {
        queue_bytes({byte}, at);
    }
}

void keyboard_controller::key_down(uint8_t scan_code, bool extended) {
    const key pressed{uint8_t(scan_code & ~break_bit), extended};
    if (pressed.scan_code == control_scan_code) controls_held_[extended] = true;
    if (pressed == key{pause_scan_code, true}) {
        repeating_ = false;
        next_repeat_at_ = UINT64_MAX;
        if (controls_held_[0] || controls_held_[1]) {
            queue_bytes({0xE0, 0x46, 0xE0, 0xC6}, now());
        } else {
            queue_bytes({0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, now());
        }
        return;
    }
    queue_key_byte(pressed.scan_code, extended, now());
    repeating_ = true;
    repeating_key_ = pressed;
    next_repeat_at_ = now() + repeat_delay_counts;
}

void keyboard_controller::key_up(uint8_t scan_code, bool extended) {
    const key released{uint8_t(scan_code & ~break_bit), extended};
    if (released.scan_code == control_scan_code) controls_held_[extended] = false;
    if (released == key{pause_scan_code, true}) return;
    queue_key_byte(released.scan_code | break_bit, extended, now());
    // Releasing an older key leaves the newer key's repeat running.
    if (repeating_ && repeating_key_ == released) {
        repeating_ = false;
        next_repeat_at_ = UINT64_MAX;
    }
}

uint8_t keyboard_controller::read(uint16_t port) {
    if (port != data_port) return output_full_ ? output_full_status : 0;
    if (output_full_) {
        output_full_ = false;
        next_byte_at_ = now() + byte_gap_counts;
        notify_events_changed();
    }
    return output_buffer_; // read again when empty, the last byte stays there
}

void keyboard_controller::write(uint16_t port, uint8_t) {
    if (port == data_port) queue_bytes({acknowledge}, now());
}

void keyboard_controller::repeat_held_key(uint64_t count) {
    // Catches up on every period that has passed, stamping each byte with its due time. When the
    // queue is full the time still moves on, so lost repeats are not made up later. Only repeats
    // are limited; a release is queued regardless, so its break code is not dropped.
    for (; repeating_ && next_repeat_at_ <= count; next_repeat_at_ += repeat_period_counts) {
        if (waiting_bytes_.size() < keyboard_buffer_bytes)
            queue_key_byte(repeating_key_.scan_code, repeating_key_.extended, next_repeat_at_);
    }
}

void keyboard_controller::present_next_byte(uint64_t count) {
    if (output_full_ || waiting_bytes_.empty() || count < next_byte_at_) return;
    output_buffer_ = waiting_bytes_.front();
    waiting_bytes_.pop_front();
    output_full_ = true;
    raise_irq(1);
}

void keyboard_controller::advance_to(uint64_t count) {
    // Repeats go first, so one that falls due now can be presented in the same call.
    repeat_held_key(count);
    present_next_byte(count);
}

uint64_t keyboard_controller::next_event() const {
    // While the buffer is full no byte can be presented, so its time is left out until a read
    // frees the buffer.
    const uint64_t next_byte = output_full_ || waiting_bytes_.empty() ? UINT64_MAX : next_byte_at_;
    return std::min(next_byte, next_repeat_at_);
}

} // namespace virtual_pc
