// The keyboard and its 8042 controller as a program sees them: set-1 scan codes queued by the
// host's key presses, one byte at a time in the output buffer (port 60h), with status bit 0
// of port 64h telling that it is full. Each byte raises IRQ1; the next one comes a short time
// after the previous was read.
#pragma once

#include <cstdint>
#include <deque>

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
    void queue_key_byte(uint8_t scan_code, bool extended);

    // Bytes the keyboard has sent that the controller has not presented yet. Typematic repeat
    // of a held key would queue its make code again here at the repeat rate.
    std::deque<uint8_t> waiting_bytes_;
    uint8_t output_buffer_ = 0;
    bool output_full_ = false;
    uint64_t next_byte_at_ = 0;
};

} // namespace virtual_pc
