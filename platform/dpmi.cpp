// The DPMI host's services, int 31h (function in AX). Flat pointers travel in the host-pointer
// wide registers: ES:EDI of 0500h is the buffer's host address in EDI, and the protected-mode
// vectors of 0204h/0205h are CX = selector, EDX = the handler's host address (an
// interrupt_handler).
#include <cstring>

#include "bus.h"
#include "machine_parts.h"

namespace virtual_pc {
namespace {

constexpr uint16_t unsupported_function = 0x8001;
constexpr uint16_t invalid_value = 0x8021;
// Reported as the largest free block: large and the same on every call.
constexpr uint32_t largest_free_block = 64u << 20;
constexpr size_t free_memory_info_size = 48;

void fail(cpu_registers &regs, uint16_t error) {
    set_low_word(regs.eax, error);
    regs.cflag = 1;
}

void get_protected_mode_vector(cpu_registers &regs) {
    interrupt_vector vector = get_vector(regs.ebx & 0xFF);
    set_low_word(regs.ecx, vector.selector);
    regs.edx = reinterpret_cast<uintptr_t>(vector.handler);
}

void set_protected_mode_vector(cpu_registers &regs) {
    set_vector(regs.ebx & 0xFF,
               {reinterpret_cast<interrupt_handler>(regs.edx), uint16_t(regs.ecx & 0xFFFF)});
}

// 0300h, simulate a real-mode interrupt: BL the interrupt, ES:EDI (a host pointer in EDI) the
// 50-byte call structure, whose registers go in and come back; flags bit 0 is the carry.
uint32_t structure_word(const uint8_t *call, int offset) {
    uint32_t value;
    std::memcpy(&value, call + offset, sizeof value);
    return value;
}

void simulate_real_mode_interrupt(cpu_registers &regs) {
    auto *call = reinterpret_cast<uint8_t *>(regs.edi);
    if (!call) return fail(regs, invalid_value);
    cpu_registers real;
    real.edi = structure_word(call, 0x00);
    real.esi = structure_word(call, 0x04);
    real.ebx = structure_word(call, 0x10);
    real.edx = structure_word(call, 0x14);
    real.ecx = structure_word(call, 0x18);
    real.eax = structure_word(call, 0x1C);
    std::memcpy(&real.es, call + 0x22, 2);
    std::memcpy(&real.ds, call + 0x24, 2);
    call_interrupt(regs.ebx & 0xFF, real);
    const uint32_t words[6] = {uint32_t(real.edi), uint32_t(real.esi), uint32_t(real.ebx),
                               uint32_t(real.edx), uint32_t(real.ecx), uint32_t(real.eax)};
    const int offsets[6] = {0x00, 0x04, 0x10, 0x14, 0x18, 0x1C};
    for (int i = 0; i < 6; ++i) std::memcpy(call + offsets[i], &words[i], 4);
    uint16_t flags;
    std::memcpy(&flags, call + 0x20, 2);
    flags = uint16_t((flags & ~1u) | (real.cflag & 1));
    std::memcpy(call + 0x20, &flags, 2);
    std::memcpy(call + 0x22, &real.es, 2);
    std::memcpy(call + 0x24, &real.ds, 2);
}

// The 48-byte block: the largest free block first; the other figures are not kept and read
// FFFFFFFFh, as for a host that does not report them.
void free_memory_information(cpu_registers &regs) {
    auto *info = reinterpret_cast<uint8_t *>(regs.edi);
    if (!info) return fail(regs, invalid_value);
    std::memset(info, 0xFF, free_memory_info_size);
    std::memcpy(info, &largest_free_block, sizeof largest_free_block);
}

void dpmi_service(cpu_registers &regs) {
    regs.cflag = 0;
    switch (regs.eax & 0xFFFF) {
    case 0x0300:
        return simulate_real_mode_interrupt(regs);
    case 0x0204:
        return get_protected_mode_vector(regs);
    case 0x0205:
        return set_protected_mode_vector(regs);
    case 0x0500:
        return free_memory_information(regs);
    case 0x0600: // lock linear region: nothing is ever paged out
        return;
    default:
        return fail(regs, unsupported_function);
    }
}

} // namespace

void install_dpmi() {
    provide_service(0x31, dpmi_service);
}

} // namespace virtual_pc
