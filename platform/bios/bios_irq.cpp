// Handlers for the IRQs the BIOS has no use for (the serial ports, the printer...): they only
// acknowledge the interrupt, so an unmasked line never stays in service.
#include "bios.h"
#include "machine_parts.h"
#include "runtime.h"

namespace virtual_pc {
namespace {

constexpr int first_unused_irq = 2, irq_count = 8, first_irq_vector = 0x08;

void acknowledge_only() {
    send_end_of_interrupt();
}

} // namespace

void send_end_of_interrupt() {
    port_out(0x20, 0x20);
}

void install_unused_irq_vectors() {
    for (int irq = first_unused_irq; irq < irq_count; ++irq) {
        set_vector(first_irq_vector + irq, {acknowledge_only, bios_selector});
    }
}

} // namespace virtual_pc
