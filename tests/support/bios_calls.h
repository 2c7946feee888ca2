// Video BIOS calls as a program makes them, for the tests of the card and its users.
#pragma once

#include <cstdint>

#include "runtime.h"

// int 10h with AX, BX and DX; the registers as the BIOS left them.
inline cpu_registers call_video_bios(uint16_t ax, uint16_t bx = 0, uint16_t dx = 0) {
    cpu_registers regs;
    regs.eax = ax;
    regs.ebx = bx;
    regs.edx = dx;
    call_interrupt(0x10, regs);
    return regs;
}

// AH=00h: sets a video mode (03h text, 13h 320x200).
inline void set_video_mode(uint8_t mode) {
    call_video_bios(mode);
}
