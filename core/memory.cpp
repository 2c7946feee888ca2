// The free-memory query through the DPMI host.
#include <cstring>

#include "zbk.h"

ZBK_MODULE(memory);

namespace {

// The DPMI host fills this with its free-memory information; the first doubleword is the
// largest available free block in bytes.
uint8_t free_memory_information[48];

} // namespace

uint32_t zqueryfreemem() {
    cpu_registers regs;
    regs.eax = 0x0500;
    regs.es = data_selector();
    regs.edi = reinterpret_cast<uintptr_t>(free_memory_information);
    call_interrupt(0x31, regs);
    uint32_t largest_free_block;
    std::memcpy(&largest_free_block, free_memory_information, sizeof largest_free_block);
    return largest_free_block;
}
