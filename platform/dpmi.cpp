// The DPMI host's services, int 31h (function in AX). Flat pointers travel in the host-pointer
// wide registers: ES:EDI of 0300h and 0500h is the structure's host address in EDI, and the
// protected-mode vectors of 0204h/0205h are CX = selector, EDX = the handler's host address (an
// interrupt_handler).
//
// Conventional memory (0100h) comes from 10000h up to the video memory at A0000h, in blocks
// that are never given back (no caller frees one).
#include <cstring>
#include <mutex>

#include "bus.h"
#include "machine_parts.h"

namespace virtual_pc {
namespace {

constexpr uint16_t unsupported_function = 0x8001;
constexpr uint16_t invalid_value = 0x8021;
// Reported as the largest free block: large and the same on every call.
constexpr uint32_t largest_free_block = 64u << 20;
constexpr size_t free_memory_info_size = 48;
constexpr uint16_t insufficient_memory = 0x0008;

constexpr uint16_t first_free_segment = 0x1000, end_of_free_segments = 0xA000;
constexpr uint16_t first_dos_selector = 0x0100, selector_step = 8;

struct dos_memory_state {
    std::mutex mutex;
    uint16_t next_segment = first_free_segment;
    uint16_t next_selector = first_dos_selector;
};
dos_memory_state &dos_memory() {
    static auto *state = new dos_memory_state();
    return *state;
}

// The 50-byte real-mode call structure of 0300h, in its published byte layout.
struct [[gnu::packed]] real_mode_call {
    uint32_t edi, esi, ebp, reserved, ebx, edx, ecx, eax;
    uint16_t flags, es, ds, fs, gs, ip, cs, sp, ss;
};
static_assert(sizeof(real_mode_call) == 50);
constexpr uint16_t carry_flag = 0x0001;

void fail(cpu_registers &regs, uint16_t error) {
    set_low_word(regs.eax, error);
    regs.cflag = 1;
}

// BX paragraphs: AX = real-mode segment, DX = selector; or error 0008h with BX = the largest
// block there is.
void allocate_dos_memory(cpu_registers &regs) {
    const uint16_t paragraphs = regs.ebx & 0xFFFF;
    dos_memory_state &memory = dos_memory();
    std::lock_guard lock(memory.mutex);
    const uint16_t available = end_of_free_segments - memory.next_segment;
    if (paragraphs == 0 || paragraphs > available) {
        set_low_word(regs.ebx, available);
        return fail(regs, insufficient_memory);
    }
    set_low_word(regs.eax, memory.next_segment);
    set_low_word(regs.edx, memory.next_selector);
    memory.next_segment = uint16_t(memory.next_segment + paragraphs);
    memory.next_selector = uint16_t(memory.next_selector + selector_step);
}

// Runs interrupt BL as a real-mode interrupt with the registers of the call structure and
// writes the results back into it. The host gives the real-mode stack (SS:SP is not used).
void simulate_real_mode_interrupt(cpu_registers &regs) {
    auto *call = reinterpret_cast<real_mode_call *>(regs.edi);
    if (!call) return fail(regs, invalid_value);
    cpu_registers real_mode;
    real_mode.eax = call->eax;
    real_mode.ebx = call->ebx;
    real_mode.ecx = call->ecx;
    real_mode.edx = call->edx;
    real_mode.esi = call->esi;
    real_mode.edi = call->edi;
    real_mode.es = call->es;
    real_mode.ds = call->ds;
    real_mode.fs = call->fs;
    real_mode.gs = call->gs;
    real_mode.cflag = call->flags & carry_flag;
    call_interrupt(regs.ebx & 0xFF, real_mode);
    call->eax = uint32_t(real_mode.eax);
    call->ebx = uint32_t(real_mode.ebx);
    call->ecx = uint32_t(real_mode.ecx);
    call->edx = uint32_t(real_mode.edx);
    call->esi = uint32_t(real_mode.esi);
    call->edi = uint32_t(real_mode.edi);
    call->es = real_mode.es;
    call->ds = real_mode.ds;
    call->fs = real_mode.fs;
    call->gs = real_mode.gs;
    call->flags = uint16_t((call->flags & ~carry_flag) | (real_mode.cflag ? carry_flag : 0));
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
    case 0x0100:
        return allocate_dos_memory(regs);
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
