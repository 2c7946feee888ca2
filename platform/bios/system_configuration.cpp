// Int 15h AH=C0h, the system configuration: ES:BX points at the BIOS's table (a length word,
// model, submodel, revision, then feature byte 1, whose bit 1 tells a Micro Channel bus). A BIOS
// without the service sets the carry flag and AH = 86h. The other int 15h functions are not
// there either.
#include <cstring>

#include "bus.h"
#include "machine_parts.h"

namespace virtual_pc {
namespace {

constexpr uint16_t table_segment = 0xF000, table_offset = 0xE6F5;
constexpr uint8_t micro_channel_feature = 0x02;
constexpr uint8_t function_unsupported = 0x86;

bool configuration_reported = true;

void set_high_byte_of(uintptr_t &reg, uint8_t value) {
    reg = (reg & ~uintptr_t(0xFF00)) | uintptr_t(value) << 8;
}

void system_service(cpu_registers &regs) {
    if (((regs.eax >> 8) & 0xFF) != 0xC0 || !configuration_reported) {
        set_high_byte_of(regs.eax, function_unsupported);
        regs.cflag = 1;
        return;
    }
    regs.es = table_segment;
    set_low_word(regs.ebx, table_offset);
    set_high_byte_of(regs.eax, 0);
    regs.cflag = 0;
}

} // namespace

void install_system_configuration(system_bus bus) {
    configuration_reported = bus != system_bus::unreported;
    // Eight bytes follow the length word: model FCh, submodel 01h, revision 00h, features 1-5.
    const uint8_t table[10] = {
        8,    0,    0xFC,
        0x01, 0x00, uint8_t(bus == system_bus::micro_channel ? micro_channel_feature : 0),
        0,    0,    0,
        0};
    std::memcpy(linear(table_segment * 16u + table_offset), table, sizeof table);
    provide_service(0x15, system_service);
}

} // namespace virtual_pc
