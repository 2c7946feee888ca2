// The 8254 interval timer: three channels counting the 1 193 182 Hz input, programmed through the
// control port 43h and the data ports 40h-42h (low byte, high byte or both, with a latch command).
// Channel 0's output raises IRQ0: periodically in modes 2 and 3 (every `reload` counts, 0 giving
// 65536), once in mode 0.
//
// Port 61h (system control port B) holds channel 2's gate in bit 0 and the speaker's enable in
// bit 1. Channel 2 counts only while its gate is high; a rising gate starts a new period in modes
// 2 and 3 and lets a mode-0 count go on where it stopped. The speaker sounds channel 2's square
// wave while both bits are set; the tone is handed to the listener wired in at boot whenever the
// port or channel 2 is programmed.
#pragma once

#include <array>
#include <cstdint>

#include "bus.h"

namespace virtual_pc {

struct pit_channel {
    uint8_t mode = 3;
    uint8_t access = 3;      // 1 low byte, 2 high byte, 3 low then high
    uint32_t reload = 65536; // the count being run, 1..65536
    uint64_t started = 0;    // clock count at which it was loaded (or its gate rose)
    bool running = false;
    bool gate = true;
    uint64_t elapsed_at_gate_fall = 0;
    bool high_byte_next_write = false;
    bool high_byte_next_read = false;
    uint8_t pending_low_byte = 0;
    bool latched = false;
    uint16_t latched_count = 0;
    uint64_t next_edge = UINT64_MAX; // next rising edge of the output
};

class pit_8254 : public timed_device {
  public:
    using tone_listener = void (*)(unsigned hertz);

    uint8_t read(uint16_t port);
    void write(uint16_t port, uint8_t value);

    void advance_to(uint64_t count) override;
    uint64_t next_event() const override;

    const pit_channel &channel(int number) const { return channels_[number]; }

    // The speaker's tone in hertz (0 silent) is passed to `listener` whenever it may change.
    void connect_speaker(tone_listener listener) { speaker_ = listener; }
    unsigned speaker_tone() const;

  private:
    void write_control(uint8_t value);
    void write_count(pit_channel &channel, uint8_t value);
    void write_system_control(uint8_t value);
    void load(int number, uint32_t count);
    void set_gate(pit_channel &channel, bool high);
    uint64_t elapsed(const pit_channel &channel) const;
    uint16_t current_count(const pit_channel &channel) const;
    void output_edge(int number);
    void report_tone() const;

    std::array<pit_channel, 3> channels_{};
    // Port 61h bits 0-3 as last written: the gate of channel 2 is high from power-on.
    uint8_t system_control_ = 0x01;
    tone_listener speaker_ = nullptr;
};

} // namespace virtual_pc
