#include "keyboard.h"

#include <algorithm>

namespace virtual_pc {
namespace {

constexpr uint16_t data_port = 0x60;
constexpr uint8_t extended_prefix = 0xE0;
constexpr uint8_t break_bit = 0x80;
constexpr uint8_t output_full_status = 0x01;
// About half a millisecond between two bytes, as a keyboard's serial line takes.
constexpr uint64_t byte_gap_counts = 600;

} // namespace

void keyboard_controller::queue_key_byte(uint8_t scan_code, bool extended) {
    if (!output_full_ && waiting_bytes_.empty()) next_byte_at_ = std::max(next_byte_at_, now());
    if (extended) waiting_bytes_.push_back(extended_prefix);
    waiting_bytes_.push_back(scan_code);
    notify_events_changed();
}

void keyboard_controller::key_down(uint8_t scan_code, bool extended) {
    queue_key_byte(scan_code & ~break_bit, extended);
}

void keyboard_controller::key_up(uint8_t scan_code, bool extended) {
    queue_key_byte(scan_code | break_bit, extended);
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

// Commands to the keyboard or the controller (LEDs, rates, self-test) are not modelled.
void keyboard_controller::write(uint16_t, uint8_t) {}

void keyboard_controller::advance_to(uint64_t count) {
    if (output_full_ || waiting_bytes_.empty() || count < next_byte_at_) return;
    output_buffer_ = waiting_bytes_.front();
    waiting_bytes_.pop_front();
    output_full_ = true;
    raise_irq(1);
}

uint64_t keyboard_controller::next_event() const {
    return output_full_ || waiting_bytes_.empty() ? UINT64_MAX : next_byte_at_;
}

} // namespace virtual_pc
