// The pieces that boot() puts together, each in its own file. machine.cpp calls them in order.
#pragma once

#include "machine.h"

namespace virtual_pc {

void map_memory();                 // memory.cpp
void install_bios_timer();         // bios/bios_timer.cpp: vector 8, the tick count, PIT at 18.2 Hz
void install_bios_keyboard();      // bios/bios_keyboard.cpp: vector 9, int 16h
void install_unused_irq_vectors(); // bios/bios_irq.cpp: EOI-only handlers for the other IRQs
void install_dpmi();               // dpmi.cpp: int 31h
void install_dos();                // dos/dos_services.cpp: int 21h, the drives
void install_dos_drives();         // dos/dos_drives.cpp: A: and C:, the current directories
void install_real_mode_vectors();  // bios/real_mode_vectors.cpp: the table at linear 0
void install_system_configuration(system_bus bus); // bios/system_configuration.cpp: int 15h

// True once boot has wired every device (the front end and the delivery thread may still be
// starting).
bool machine_ready();

} // namespace virtual_pc
