/*
 * Wraps the Linux clocks and POSIX timers in nanosecond counts. make_thread_timer must run on the
 * thread that is to be signalled; arm_timer can then arm that timer again and again.
 */
#include "thread_timer.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

// The thread a timer signals, as Linux names the field (older C libraries lack the name).
#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace virtual_pc {
namespace {

constexpr int64_t nanoseconds_per_second = 1'000'000'000;

timespec timespec_of(int64_t ns) {
    // 1'500'000'000 becomes 1 second and 500'000'000 nanoseconds.
    return {time_t(ns / nanoseconds_per_second), long(ns % nanoseconds_per_second)};
}

} // namespace

int64_t clock_ns(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return int64_t(now.tv_sec) * nanoseconds_per_second + now.tv_nsec;
}

void sleep_until_ns(int64_t wake_ns) {
    const timespec wake = timespec_of(wake_ns);
    // The deadline is absolute, so starting again after a signal does not lengthen the sleep.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
    }
}

bool make_thread_timer(int signal_number, void (*handler)(int), timer_t &timer) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = signal_number;
    event.sigev_notify_thread_id = gettid();
    return sigaction(signal_number, &action, nullptr) == 0 &&
           timer_create(CLOCK_MONOTONIC, &event, &timer) == 0;
}

void arm_timer(timer_t timer, int64_t after_ns) {
    itimerspec when{};
    // The interval stays zero, so the timer fires once. An after_ns of 0 disarms it instead.
    when.it_value = timespec_of(after_ns);
    timer_settime(timer, 0, &when, nullptr);
}

} // namespace virtual_pc
