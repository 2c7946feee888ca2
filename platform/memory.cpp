// Machine memory: the first megabyte and the 64 KiB above it as one page-aligned host mapping.
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>

#include "bus.h"
#include "machine_parts.h"

namespace virtual_pc {
namespace {

constexpr uint32_t memory_size = 0x100000 + 0x10000;
uint8_t *memory_base = nullptr;

} // namespace

void map_memory() {
    void *mapping =
        mmap(nullptr, memory_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        std::perror("virtual PC: cannot map the machine's memory");
        std::abort();
    }
    memory_base = static_cast<uint8_t *>(mapping);
}

} // namespace virtual_pc

uint8_t *linear(uint32_t address) {
    virtual_pc::boot();
    if (address >= virtual_pc::memory_size) {
        std::fprintf(stderr, "virtual PC: linear address %08Xh lies beyond the machine's memory\n",
                     address);
        std::abort();
    }
    return virtual_pc::memory_base + address;
}
