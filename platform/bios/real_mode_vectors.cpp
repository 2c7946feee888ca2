// The real-mode interrupt vector table at linear 0 as DOS leaves it for a program: the vectors
// the BIOS and DOS do not use point at an interrupt return in the BIOS, and the user vectors
// 60h-66h are zero, free for a program to take.
#include "bus.h"
#include "machine_parts.h"

namespace virtual_pc {
namespace {

constexpr uint16_t bios_segment = 0xF000, interrupt_return_offset = 0xFF53;
constexpr uint8_t interrupt_return = 0xCF;
constexpr int first_user_vector = 0x60, last_user_vector = 0x66;

} // namespace

void install_real_mode_vectors() {
    *linear(bios_segment * 16u + interrupt_return_offset) = interrupt_return;
    for (int vector = 0; vector < 256; ++vector) {
        const bool user = vector >= first_user_vector && vector <= last_user_vector;
        uint8_t *entry = linear(uint32_t(vector) * 4);
        const uint16_t offset = user ? 0 : interrupt_return_offset;
        const uint16_t segment = user ? 0 : bios_segment;
        entry[0] = uint8_t(offset);
        entry[1] = uint8_t(offset >> 8);
        entry[2] = uint8_t(segment);
        entry[3] = uint8_t(segment >> 8);
    }
}

} // namespace virtual_pc
