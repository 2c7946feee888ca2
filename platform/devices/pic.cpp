/*
 * Decides which interrupt line is served next. A raised line waits in the request register until
 * acknowledge() moves it to the in-service register, where it holds back its own and lower ranks
 * until an EOI clears it. Both searches walk ranks instead of line numbers, so set priority only
 * has to store a new bottom line.
 */
#include "pic.h"

#include "bus.h"

namespace virtual_pc {
namespace {

constexpr uint16_t command_port = 0x20;
constexpr uint8_t ocw2_command_bits = 0xE0;
constexpr uint8_t non_specific_eoi = 0x20;
constexpr uint8_t specific_eoi = 0x60;
constexpr uint8_t set_priority = 0xC0;

} // namespace

void pic_8259::raise(int irq) {
    request_register_ |= uint8_t(1u << (irq & 7));
    notify_events_changed();
}

int pic_8259::highest_in_service() const {
    for (int r = 0; r < 8; ++r) {
        if (in_service_register_ & (1u << line_of_rank(r))) return line_of_rank(r);
    }
    return -1;
}

int pic_8259::deliverable_irq() const {
    uint8_t candidates = request_register_ & ~mask_register_;
    int busy = highest_in_service();
    int limit = busy < 0 ? 8 : rank(busy);
    for (int r = 0; r < limit; ++r) {
        if (candidates & (1u << line_of_rank(r))) return line_of_rank(r);
    }
    return -1;
}

int pic_8259::acknowledge() {
    int irq = deliverable_irq();
    if (irq < 0) return -1;
    request_register_ &= uint8_t(~(1u << irq));
    in_service_register_ |= uint8_t(1u << irq);
    return irq;
}

uint8_t pic_8259::read(uint16_t port) const {
    return port == command_port ? request_register_ : mask_register_;
}

void pic_8259::write(uint16_t port, uint8_t value) {
    if (port == command_port) {
        command(value);
    } else {
        mask_register_ = value;
    }
    notify_events_changed(); // an EOI or an unmasked line may let a waiting IRQ through
}

// OCW2 commands (bits 3-4 clear). Initialisation words and OCW3 are not used by the programs
// and are ignored.
void pic_8259::command(uint8_t value) {
    if (value & 0x18) return;
    int line = value & 7;
    switch (value & ocw2_command_bits) {
    case non_specific_eoi:
        if (int irq = highest_in_service(); irq >= 0) in_service_register_ &= uint8_t(~(1u << irq));
        break;
    case specific_eoi:
        in_service_register_ &= uint8_t(~(1u << line));
        break;
    case set_priority:
        bottom_priority_ = line;
        break;
    default:
        break;
    }
}

} // namespace virtual_pc
