// The I/O port decoder: each port goes to the device that claimed it; the rest read FFh.
#include <array>
#include <optional>

#include "bus.h"
#include "clock.h"
#include "cpu.h"

namespace virtual_pc {
namespace {

std::array<port_handlers, 0x10000> &port_table() {
    // Allocated once and never freed, so a thread still using ports while the process exits finds
    // the table intact.
    static auto *table = new std::array<port_handlers, 0x10000>();
    return *table;
}

} // namespace

void claim_ports(uint16_t first, uint16_t last, port_handlers handlers) {
    std::lock_guard lock(device_lock());
    // The counter is wider than a port number: a 16-bit one would wrap from FFFFh to 0 and never
    // pass a `last` of FFFFh.
    for (uint32_t port = first; port <= last; ++port) port_table()[port] = handlers;
}

} // namespace virtual_pc

uint8_t port_in(uint16_t port) {
    using namespace virtual_pc;
    boot();
    machine_call call;
    charge_port_read();
    uint8_t value = 0xFF;
    // Takes the device lock for each read alone, so it is not held while wait_while_repeated
    // sleeps. A second call also replaces `value`, giving the program the byte as it stands after
    // the sleep.
    auto read = [&] {
        std::lock_guard lock(device_lock());
        const port_handlers &handlers = port_table()[port];
        if (handlers.read) value = handlers.read(port);
        return handlers.poll ? handlers.poll(port, value) : std::optional<poll_answer>();
    };
    if (std::optional<poll_answer> answer = read()) {
        if (wait_while_repeated(port, *answer)) answer = read();
        remember_poll(port, *answer);
    } else {
        note_program_activity();
    }
    run_due_interrupts();
    return value;
}

void port_out(uint16_t port, uint8_t value) {
    using namespace virtual_pc;
    boot();
    machine_call call;
    note_program_activity();
    {
        std::lock_guard lock(device_lock());
        // A write to a port without a write handler is dropped.
        if (auto write = port_table()[port].write) write(port, value);
    }
    run_due_interrupts();
}
