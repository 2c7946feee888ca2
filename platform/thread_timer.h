// What the CPU-speed throttle and the screen pacer share: the host clocks in nanoseconds, a
// sleep to a deadline, and a one-shot timer that signals the thread that made it. Every call is
// async-signal-safe, so signal handlers may use them.
#pragma once

#include <cstdint>
#include <ctime>

namespace virtual_pc {

int64_t clock_ns(clockid_t clock);
// Sleeps until CLOCK_MONOTONIC reaches `wake_ns`, through signals.
void sleep_until_ns(int64_t wake_ns);

// A CLOCK_MONOTONIC timer whose expiry sends `signal_number` to the calling thread, whose handler
// becomes `handler` (restarting interrupted calls). False when either cannot be had.
bool make_thread_timer(int signal_number, void (*handler)(int), timer_t &timer);
// Arms the timer to expire once, `after_ns` from now.
void arm_timer(timer_t timer, int64_t after_ns);

} // namespace virtual_pc
