// The CPU speed: a limit on the share of one host core that the program's thread gets.
#pragma once

namespace virtual_pc {

// Real-time mode: limits the calling thread (the program's) to `share` of one host core, checked
// at interrupt time so that it holds in loops that call nothing; a share of 1 or more (or none)
// leaves it at full speed.
void start_cpu_throttle(double share);
// Ends the limit; stopping the interrupt delivery calls it.
void stop_cpu_throttle();

} // namespace virtual_pc
