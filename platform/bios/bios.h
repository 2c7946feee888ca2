// What the BIOS's own interrupt handlers share.
#pragma once

#include <cstdint>

namespace virtual_pc {

// The code selector of the handlers the machine starts with (the BIOS's, as the extender
// reflects them): distinct from the program's, so a saved default vector is recognisable.
constexpr uint16_t bios_selector = 0x0008;

// The non-specific end-of-interrupt to the interrupt controller, as a BIOS handler ends.
void send_end_of_interrupt();

} // namespace virtual_pc
