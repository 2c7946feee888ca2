// The master 8259 interrupt controller: a request latch per line (IRR), the lines in service
// (ISR) and the mask (IMR). Port 20h takes OCW2 commands (non-specific and specific EOI, set
// priority) and reads back the IRR; port 21h reads and writes the mask.
#pragma once

#include <cstdint>

namespace virtual_pc {

class pic_8259 {
  public:
    // An edge on line `irq`: latched until the CPU acknowledges it (repeated edges collapse).
    void raise(int irq);
    // The line the CPU would take now: requested, unmasked and of higher priority than every
    // line in service; -1 for none.
    int deliverable_irq() const;
    // The CPU takes the deliverable line: its request moves to in-service. -1 when none.
    int acknowledge();

    uint8_t read(uint16_t port) const;
    void write(uint16_t port, uint8_t value);

    uint8_t requests() const { return request_register_; }
    uint8_t in_service() const { return in_service_register_; }
    uint8_t mask() const { return mask_register_; }

  private:
    // 0 is the highest priority; the line after the bottom-priority one ranks first.
    int rank(int irq) const { return (irq - bottom_priority_ - 1) & 7; }
    int line_of_rank(int rank) const { return (rank + bottom_priority_ + 1) & 7; }
    int highest_in_service() const;
    void command(uint8_t value);

    uint8_t request_register_ = 0;
    uint8_t in_service_register_ = 0;
    uint8_t mask_register_ = 0xFC; // the BIOS leaves the timer and the keyboard enabled
    int bottom_priority_ = 7;
};

} // namespace virtual_pc
