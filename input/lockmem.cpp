// The DPMI memory lock, which keeps interrupt-time code and data resident.
#include "zbk.h"

ZBK_MODULE(lockmem);

// DPMI 0600h takes the address in BX:CX and the size in SI:DI. Addresses are host pointers here,
// so BX carries every bit above the low word.
int16_t zpinmemory(uintptr_t address, uint32_t size) {
    cpu_registers regs;
    regs.eax = 0x0600;
    regs.ebx = address >> 16;
    regs.ecx = address & 0xFFFF;
    regs.esi = size >> 16;
    regs.edi = size & 0xFFFF;
    call_interrupt(0x31, regs);
    return regs.cflag ? 0 : 1;
}
