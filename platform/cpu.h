// The CPU as the devices and the BIOS see it: the interrupt flag (the CPU lock), the vector
// table and the delivery of hardware interrupts, on the delivery thread in real-time mode or
// synchronously on the program's thread with the virtual clock.
#pragma once

namespace virtual_pc {

// True when the calling thread has disabled interrupts (holds the CPU lock).
bool interrupts_disabled_here();

// Virtual clock: runs every interrupt that is due now, unless the calling thread has interrupts
// disabled or is inside a handler. Does nothing in real-time mode or before boot has finished.
void run_due_interrupts();

// Real-time mode: the thread that delivers hardware interrupts. Stopping it also ends the CPU
// speed limit (cpu_throttle.h).
void start_interrupt_delivery();
void stop_interrupt_delivery();

// Lets handlers run while the calling thread waits for something they bring (a BIOS wait for a
// key re-enables interrupts, as it does on a PC); restores the flag afterwards.
class interrupts_enabled_while_waiting {
  public:
    interrupts_enabled_while_waiting();
    ~interrupts_enabled_while_waiting();
    interrupts_enabled_while_waiting(const interrupts_enabled_while_waiting &) = delete;
    interrupts_enabled_while_waiting &operator=(const interrupts_enabled_while_waiting &) = delete;

  private:
    bool were_disabled_;
};

// Holds hardware interrupts off for a BIOS step that must not be seen half done; does nothing
// when they are off already or inside a handler.
class interrupts_held_off {
  public:
    interrupts_held_off();
    ~interrupts_held_off();
    interrupts_held_off(const interrupts_held_off &) = delete;
    interrupts_held_off &operator=(const interrupts_held_off &) = delete;

  private:
    bool held_;
};

// The interrupt controller's side of an interrupt acknowledge cycle, wired in machine.cpp: the
// IRQ that the CPU takes now (its request moves to in-service), or -1 when none may be taken.
int acknowledge_irq();
bool irq_deliverable();

} // namespace virtual_pc
