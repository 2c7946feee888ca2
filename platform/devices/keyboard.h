// The keyboard and its 8042 controller as a program sees them: set-1 scan codes queued by the
// host's key presses, one byte at a time in the output buffer (port 60h), with status bit 0
// of port 64h telling that it is full. Each byte raises IRQ1; the next one comes a short time
// after the previous was read.
//
// The key pressed last repeats its make code while it is held: first after 500 ms, then about
// 10.9 times a second, until it is released or another key is pressed. Pause has no key of its
// own in the host interface: it arrives as the extended 45h (no key sends E0 45h) and sends
// E1 1D 45 E1 9D C5 at once when pressed, nothing when released, and never repeats; with a Ctrl
// key held it is Break instead, E0 46 E0 C6 at once, and never repeats either. Every byte
// written to port 60h (a command to the keyboard: LEDs, rates...) is acknowledged with FAh and
// otherwise ignored.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>

#include "bus.h"

namespace virtual_pc {

class keyboard_controller : public timed_device {
  public:
    void key_down(uint8_t scan_code, bool extended);
    void key_up(uint8_t scan_code, bool extended);

    uint8_t read(uint16_t port);
    void write(uint16_t port, uint8_t value);

    void advance_to(uint64_t count) override;
    uint64_t next_event() const override;

  private:
    struct key {
        uint8_t scan_code = 0;
        bool extended = false;
        friend bool operator==(const key &, const key &) = default;
    };

    void queue_bytes(std::initializer_list<uint8_t> bytes, uint64_t at);
    void queue_key_byte(uint8_t byte, bool extended, uint64_t at);
    void repeat_held_key(uint64_t count);
    void present_next_byte(uint64_t count);

    // Bytes the keyboard has sent that the controller has not presented yet.
    std::deque<uint8_t> waiting_bytes_;
    uint8_t output_buffer_ = 0;
    bool output_full_ = false;
    uint64_t next_byte_at_ = 0;
    bool repeating_ = false;
    key repeating_key_;
    bool controls_held_[2] = {}; // left, right: Pause with either is Break
    uint64_t next_repeat_at_ = UINT64_MAX;
};

} // namespace virtual_pc
