// The CPU speed: the program's thread gets a share of one host core, the way an emulator limits its
// cycles. A one-shot timer interrupts the thread with a signal; the handler keeps an account of CPU
// time: the thread earns its share of the wall time that passed and pays for the CPU time it used,
// and when the account is overdrawn the handler sleeps it off. So a loop that calls nothing is
// slowed as much as one that calls the machine, while the devices (on the delivery thread) keep
// real time. Below about one per cent the pauses' own cost on the host adds to the share.
//
// The handler makes only async-signal-safe calls and takes no lock. It never pauses a thread
// that holds the CPU lock (the pause is tried again soon after), and no pause is longer than
// longest_pause_ns, so any other lock the thread may hold delays the delivery thread by less
// than a tick of the fastest timer the programs use (10 ms) and than a video frame: no tick is
// lost, and a poller that sleeps through a retrace still sees it once (the card latches it). A
// thread waiting for a key or a delay uses no CPU time and earns at most one slice meanwhile, so
// its waits are left alone.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <unistd.h>

#include "cpu_lock.h"
#include "cpu_throttle.h"
#include "thread_timer.h"

namespace virtual_pc {
namespace {

struct cpu_throttle {
    double share = 1;     // of one host core
    int64_t slice_ns = 0; // the wall time the thread runs between two pauses
    timer_t timer{};
    std::atomic<bool> active{false};
    // The account, kept by the handler on the program's thread only: CPU nanoseconds the thread
    // may still use, and the clocks when the handler last looked.
    double credit_ns = 0;
    int64_t last_wall_ns = 0;
    int64_t last_cpu_ns = 0;
    int64_t resumed_wall_ns = 0; // when the last pause ended
};
cpu_throttle throttle;
// CPU time of the program's thread that host work used and the account must not charge; added by
// host_work_scope, taken by the handler.
std::atomic<int64_t> forgiven_cpu_ns{0};

constexpr int64_t longest_pause_ns = 8'000'000;
constexpr int64_t longest_debt_ns = 1'000'000'000;
constexpr int64_t shortest_slice_ns = 2'000;
// A thread that mostly waits (for a key, a delay, the CPU lock) is looked at only this often.
constexpr int64_t waiting_check_ns = 4'000'000;
// While the thread holds the CPU lock, the pause it owes is tried again this soon.
constexpr int64_t locked_retry_ns = 200'000;
void arm_throttle_timer(int64_t after_ns) {
    arm_timer(throttle.timer, after_ns);
}

// The signal handler's work, on the program's thread.
void pace_program_thread() {
    cpu_throttle &t = throttle;
    const int64_t wall = clock_ns(CLOCK_MONOTONIC), cpu = clock_ns(CLOCK_THREAD_CPUTIME_ID);
    const int64_t elapsed = wall - t.last_wall_ns,
                  used = cpu - t.last_cpu_ns - forgiven_cpu_ns.exchange(0);
    // Whether the thread mostly waited since it last ran on (after a pause, if there was one).
    const bool waited = 2 * used < wall - t.resumed_wall_ns;
    t.last_wall_ns = t.resumed_wall_ns = wall;
    t.last_cpu_ns = cpu;
    // A waiting thread owes nothing and banks at most one slice. A debt is paid in pauses of at
    // most longest_pause_ns, one after another, so that a slice that ran long (the host's timer
    // is late by tens of microseconds, more than a whole slice at a small share) is paid back
    // in full and the share holds; it is written off beyond longest_debt_ns of pauses.
    const double slice_credit = t.share * double(t.slice_ns);
    const double lowest = waited ? 0 : -t.share * double(longest_debt_ns);
    t.credit_ns =
        std::clamp(t.credit_ns + t.share * double(elapsed) - double(used), lowest, slice_credit);
    if (t.credit_ns >= 0) {
        arm_throttle_timer(waited ? waiting_check_ns : t.slice_ns);
        return;
    }
    if (holds_cpu_lock || running_handler) {
        arm_throttle_timer(locked_retry_ns);
        return;
    }
    sleep_until_ns(wall + std::min(int64_t(-t.credit_ns / t.share), longest_pause_ns));
    t.resumed_wall_ns = clock_ns(CLOCK_MONOTONIC);
    t.last_cpu_ns = clock_ns(CLOCK_THREAD_CPUTIME_ID); // the pause's own cost is not the program's
    arm_throttle_timer(t.slice_ns);
}

void on_throttle_signal(int) {
    const int saved_errno = errno;
    if (throttle.active.load(std::memory_order_relaxed)) pace_program_thread();
    errno = saved_errno;
}

} // namespace

void stop_cpu_throttle() {
    if (!throttle.active.exchange(false)) return;
    timer_delete(throttle.timer);
}

void start_cpu_throttle(double share) {
    if (!(share > 0 && share < 1)) return;
    throttle.share = share;
    throttle.slice_ns =
        std::max(int64_t(share * double(longest_pause_ns) / (1 - share)), shortest_slice_ns);
    if (!make_thread_timer(SIGRTMIN + 2, on_throttle_signal, throttle.timer)) {
        std::perror("virtual PC: cannot set up the CPU speed; running at full speed");
        return;
    }
    throttle.last_wall_ns = throttle.resumed_wall_ns = clock_ns(CLOCK_MONOTONIC);
    throttle.last_cpu_ns = clock_ns(CLOCK_THREAD_CPUTIME_ID);
    throttle.active.store(true);
    arm_throttle_timer(throttle.slice_ns);
}

host_work_scope::host_work_scope() : started_cpu_ns_(clock_ns(CLOCK_THREAD_CPUTIME_ID)) {}

host_work_scope::~host_work_scope() {
    if (throttle.active.load(std::memory_order_relaxed))
        forgiven_cpu_ns.fetch_add(clock_ns(CLOCK_THREAD_CPUTIME_ID) - started_cpu_ns_);
}

} // namespace virtual_pc
