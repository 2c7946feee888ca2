// This thread's time on a CPU and its time spent ready to run but waiting for one (the host's
// other work), in seconds, from the scheduler's statistics: tests that measure against real time
// allow for the time a crowded host kept them waiting.
#pragma once

#include <fstream>

struct thread_times {
    double running = 0, waiting = 0;
};

inline thread_times thread_times_now() {
    std::ifstream schedstat("/proc/thread-self/schedstat");
    double running_ns = 0, waiting_ns = 0;
    schedstat >> running_ns >> waiting_ns;
    return {running_ns * 1e-9, waiting_ns * 1e-9};
}
