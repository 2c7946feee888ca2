// The 8254 interval timer: three channels counting the 1 193 182 Hz input, programmed through the
// control port 43h and the data ports 40h-42h (low byte, high byte or both, with a latch command).
// Channel 0's output raises IRQ0: periodically in modes 2 and 3 (every `reload` counts, 0 giving
// 65536), once in mode 0. The other channels count and read back; what their outputs drive
// (channel 2: the speaker, gated through port 61h) is wired where output_edge is.
#pragma once

#include <array>
#include <cstdint>

#include "bus.h"

namespace virtual_pc {

struct pit_channel {
    uint8_t mode = 3;
    uint8_t access = 3;      // 1 low byte, 2 high byte, 3 low then high
    uint32_t reload = 65536; // the count being run, 1..65536
    uint64_t started = 0;    // clock count at which it was loaded
    bool running = false;
    bool high_byte_next_write = false;
    bool high_byte_next_read = false;
    uint8_t pending_low_byte = 0;
    bool latched = false;
    uint16_t latched_count = 0;
    uint64_t next_edge = UINT64_MAX; // next rising edge of the output
};

class pit_8254 : public timed_device {
  public:
    uint8_t read(uint16_t port);
    void write(uint16_t port, uint8_t value);

    void advance_to(uint64_t count) override;
    uint64_t next_event() const override;

    const pit_channel &channel(int number) const { return channels_[number]; }

  private:
    void write_control(uint8_t value);
    void write_count(pit_channel &channel, uint8_t value);
    void load(int number, uint32_t count);
    uint16_t current_count(const pit_channel &channel) const;
    void output_edge(int number);

    std::array<pit_channel, 3> channels_{};
};

} // namespace virtual_pc
