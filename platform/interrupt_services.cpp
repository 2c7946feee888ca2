// Software interrupts: int n runs the service that the BIOS, DOS, DPMI or a driver registered.
#include <array>
#include <atomic>

#include "bus.h"

namespace virtual_pc {
namespace {

std::array<std::atomic<interrupt_service>, 256> services{};

} // namespace

void provide_service(int vector, interrupt_service service) {
    services[vector & 0xFF].store(service, std::memory_order_release);
}

interrupt_service service_of(int vector) {
    return services[vector & 0xFF].load(std::memory_order_acquire);
}

} // namespace virtual_pc

void call_interrupt(int vector, cpu_registers &regs) {
    virtual_pc::boot();
    virtual_pc::machine_call call;
    auto service = virtual_pc::services[vector & 0xFF].load(std::memory_order_acquire);
    if (!service) {
        regs.cflag = 1;
        return;
    }
    // A service that polled (the key test, the mouse status) is not activity of its own.
    const uint64_t polls_before = virtual_pc::polls_made();
    service(regs);
    if (virtual_pc::polls_made() == polls_before) virtual_pc::note_program_activity();
}
