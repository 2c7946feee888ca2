// The machine's one clock, in PIT input counts since boot, and the devices that act as it runs.
// Real-time mode follows the host's steady clock; virtual mode is a counter that moves only when
// told to (advance_clock, the cost of a port read, delay).
#pragma once

#include <chrono>
#include <cstdint>

namespace virtual_pc {

// The clock counts the PIT's input: 1 193 182 counts a second.
constexpr uint64_t pit_input_hz = 1193182;

// Chooses the clock; called once at boot, after use_virtual_clock may have asked for virtual time.
void start_clock(bool virtual_time);
bool clock_is_virtual();

// Virtual clock only: moves time forward to `count` (never backwards).
void set_virtual_time(uint64_t count);

// The time a port read takes on the virtual clock (the devices move on with it), so that
// busy-waits on a port end. Nothing in real-time mode.
void charge_port_read();

// The host time at which the real-time clock reaches `count`.
std::chrono::steady_clock::time_point host_time_of(uint64_t count);

// Counts in `milliseconds`, rounded to the nearest count.
uint64_t counts_of_milliseconds(uint64_t milliseconds);

// Moves every timed device on to `count`; called with the device lock held.
void advance_devices(uint64_t count);
// The earliest count at which a timed device needs advancing; device lock held.
uint64_t next_device_event();

} // namespace virtual_pc
