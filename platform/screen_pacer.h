// Display pacing: an unpaced program's loop gets one burst of video-memory writes per display
// frame, so that it runs at the display's rate on any host, idle or loaded.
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

// The window was mapped anew (a bank switch), writable: closes it again unless a burst is on.
void screen_window_moved();

} // namespace virtual_pc
