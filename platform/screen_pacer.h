// Display pacing: an unpaced program's loop draws one picture per display frame, at the display's
// rate on any host, idle or loaded, however much a write fault costs there.
#pragma once

#include <cstdint>

namespace virtual_pc {

// Real-time mode: paces the calling thread (the program's) to one picture per display frame
// (screen_pacer.cpp tells how). Writes at interrupt time, on other threads or with interrupts
// disabled never wait.
void start_screen_pacing();
// Ends the pacing and leaves the window writable; the program's exit calls it.
void stop_screen_pacing();
bool screen_pacing_active();

// The window was mapped anew (a bank switch), writable: closes it again.
void screen_window_moved();

// For tests, which make the host's fault cost high or low on purpose: every write fault of the
// program's thread first spins this long on the host.
void add_screen_fault_cost(int64_t nanoseconds);
// For tests: called on the program's thread, in its fault handler, at the moment a picture may
// begin (the one before it is whole in video memory), with the display frame it begins in.
void watch_picture_starts(void (*watcher)(uint64_t frame));

} // namespace virtual_pc
