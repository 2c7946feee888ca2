// How the pieces of the virtual PC are wired together: the I/O port decoder, the software-
// interrupt services of the BIOS, DOS, DPMI and drivers, the IRQ lines into the PIC, the clock
// and the devices that act on their own as time passes. Devices and services use this header;
// they never reach into one another's state. machine.cpp does all the wiring, at boot.
#pragma once

#include <cstdint>
#include <mutex>

#include "poll_wait.h"
#include "runtime.h"

namespace virtual_pc {

// The machine boots on first use; every run-time entry point calls this first.
void boot();

// Device state is guarded by one lock. Port handlers and timed devices are called with it
// held; a handler must not call back into the port decoder.
std::recursive_mutex &device_lock();

// Port decoding: a device claims an inclusive range of ports. A port that programs poll (wait
// on) has `poll`, which tells, right after a read and with the device lock held, what of the
// value read a waiting program looks at and until when it stays so (poll_wait.h); a read of any
// other port is activity that ends a wait.
struct port_handlers {
    uint8_t (*read)(uint16_t port) = nullptr;
    void (*write)(uint16_t port, uint8_t value) = nullptr;
    poll_answer (*poll)(uint16_t port, uint8_t value) = nullptr;
};
void claim_ports(uint16_t first, uint16_t last, port_handlers handlers);

// Software-interrupt services (int 10h video BIOS, 16h keyboard BIOS, 21h DOS, 31h DPMI, 33h
// mouse driver...). call_interrupt runs the service registered for the vector.
using interrupt_service = void (*)(cpu_registers &regs);
void provide_service(int vector, interrupt_service service);
// The service registered for the vector (null for none), so that a test can stand in front of it.
interrupt_service service_of(int vector);

// Sets the low 16 bits of a register (AX of EAX, CX of ECX...) and keeps the rest, as a service
// returning a word result does.
inline void set_low_word(uintptr_t &reg, uint16_t value) {
    reg = (reg & ~uintptr_t(0xFFFF)) | value;
}

// An edge on IRQ line `irq` (0-7): latched in the PIC's request register.
void raise_irq(int irq);

// PIT input counts since boot (the same clock as clock_counts in machine.h).
uint64_t now();

// A device that acts as time passes (the PIT raising IRQ0, the keyboard repeating a key).
// advance_to is called, with the device lock held, whenever the machine's time moves on;
// next_event gives the count at which the device next needs it (UINT64_MAX for never).
class timed_device {
  public:
    virtual ~timed_device() = default;
    virtual void advance_to(uint64_t count) = 0;
    virtual uint64_t next_event() const = 0;
};
void attach_timed_device(timed_device *device);

// Wakes the interrupt delivery thread early: a front end queued input, a device was
// reprogrammed and its next event moved.
void notify_events_changed();

// True on the thread that runs hardware interrupt handlers while it runs them.
bool in_interrupt();

} // namespace virtual_pc
