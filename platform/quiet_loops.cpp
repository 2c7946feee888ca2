// Loops that call nothing the machine sees (poll_wait.h). A watcher thread looks at the program's
// thread every check_ns: when it ran (used CPU time) nearly all that while without entering the
// machine and without changing the video window, the watcher signals it, and the signal's
// handler sleeps on the program's thread until the next interrupt is served (its handler may
// change what the loop reads) or for longest_quiet_sleep_ns. The thread may hold a host lock then
// (the allocator's), so the sleep is short; a handler never sleeps, nor does the thread with
// interrupts disabled or inside a call. The watcher lets the woken thread run quiet_run_ns before
// it looks again, so such a loop gets a few per cent of a core; a loop that computes for a long
// time without calling or drawing gets the same. Drawing loops and loops that call the machine
// are never signalled.
//
// The handler makes only async-signal-safe calls (futex) and takes no lock.
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "cpu_lock.h"
#include "devices/vga.h"
#include "poll_wait.h"
#include "runtime.h"
#include "thread_timer.h"

namespace virtual_pc {
namespace {

constexpr int64_t check_ns = 2'000'000;
constexpr int64_t quiet_run_ns = 100'000;
// A loop that slept lately is looked at this often (it may draw what an interrupt brought, and
// call the machine for it, before it waits on memory again).
constexpr int64_t lately_quiet_check_ns = 500'000;
constexpr int64_t lately_ns = 100'000'000;
constexpr int64_t longest_quiet_sleep_ns = 8'000'000;

// Futex words: interrupts served, which end a quiet sleep, and the quiet sleeps ended.
std::atomic<uint32_t> interrupts_served{0};
std::atomic<uint32_t> quiet_wakes{0};
std::atomic<bool> quiet_sleeping{false};
std::atomic<uint64_t> calls_entered{0};
constinit thread_local int calls_in_progress = 0;

long futex(std::atomic<uint32_t> &word, int operation, uint32_t value, const timespec *timeout) {
    return syscall(SYS_futex, reinterpret_cast<uint32_t *>(&word), operation, value, timeout,
                   nullptr, 0);
}

timespec timespec_of(int64_t ns) {
    return {time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
}

// On the program's thread, sent by the watcher.
void on_quiet_signal(int) {
    const int saved_errno = errno;
    if (!holds_cpu_lock && !running_handler && calls_in_progress == 0) {
        const uint32_t seen = interrupts_served.load();
        const timespec timeout = timespec_of(longest_quiet_sleep_ns);
        quiet_sleeping.store(true);
        if (interrupts_served.load() == seen)
            futex(interrupts_served, FUTEX_WAIT_PRIVATE, seen, &timeout);
        quiet_sleeping.store(false);
    }
    quiet_wakes.fetch_add(1);
    futex(quiet_wakes, FUTEX_WAKE_PRIVATE, 1, nullptr);
    errno = saved_errno;
}

int quiet_signal() {
    return SIGRTMIN + 5;
}

// The watcher's view of the program's thread.
struct quiet_watch {
    pthread_t program{};
    clockid_t program_cpu{};
    std::array<uint8_t, window_size> window_seen{};
    uint64_t calls_seen = 0;
    int64_t cpu_seen_ns = 0, wall_seen_ns = 0;
};

// Whether the video window holds what it held at the last look; keeps what it holds now. The
// program may be writing it meanwhile: a torn look only makes the watcher look again.
__attribute__((no_sanitize("thread"))) bool window_unchanged(quiet_watch &watch) {
    const uint8_t *window = linear(window_address);
    if (std::memcmp(window, watch.window_seen.data(), window_size) == 0) return true;
    std::memcpy(watch.window_seen.data(), window, window_size);
    return false;
}

void look_from(quiet_watch &watch) {
    watch.calls_seen = calls_entered.load(std::memory_order_relaxed);
    watch.cpu_seen_ns = clock_ns(watch.program_cpu);
    watch.wall_seen_ns = clock_ns(CLOCK_MONOTONIC);
}

// Whether the program's thread ran nearly all the while since the last look and called nothing.
bool runs_without_calling(const quiet_watch &watch) {
    const int64_t cpu = clock_ns(watch.program_cpu), wall = clock_ns(CLOCK_MONOTONIC);
    return calls_entered.load(std::memory_order_relaxed) == watch.calls_seen &&
           4 * (cpu - watch.cpu_seen_ns) >= 3 * (wall - watch.wall_seen_ns);
}

// Signals the program's thread to sleep and waits until it has woken again.
void put_to_sleep(const quiet_watch &watch) {
    const uint32_t wakes = quiet_wakes.load();
    pthread_kill(watch.program, quiet_signal());
    const timespec timeout = timespec_of(2 * longest_quiet_sleep_ns);
    while (quiet_wakes.load() == wakes &&
           futex(quiet_wakes, FUTEX_WAIT_PRIVATE, wakes, &timeout) == 0) {
    }
}

[[noreturn]] void watch_quiet_loops(quiet_watch *watch) {
    prctl(PR_SET_TIMERSLACK, 1UL); // the woken loop runs quiet_run_ns, not 50 us more
    look_from(*watch);
    int64_t pause_ns = check_ns, slept_ns = INT64_MIN / 2;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(pause_ns));
        const int64_t now_ns = clock_ns(CLOCK_MONOTONIC);
        if (runs_without_calling(*watch) && window_unchanged(*watch)) {
            put_to_sleep(*watch);
            slept_ns = now_ns;
            pause_ns = quiet_run_ns;
        } else {
            pause_ns = now_ns - slept_ns < lately_ns ? lately_quiet_check_ns : check_ns;
        }
        look_from(*watch);
    }
}

} // namespace

void start_quiet_watch() {
    struct sigaction action {};
    action.sa_handler = on_quiet_signal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    auto *watch = new quiet_watch();
    watch->program = pthread_self();
    if (sigaction(quiet_signal(), &action, nullptr) != 0 ||
        pthread_getcpuclockid(watch->program, &watch->program_cpu) != 0) {
        delete watch;
        return;
    }
    std::thread(watch_quiet_loops, watch).detach();
}

void note_interrupt_served() {
    interrupts_served.fetch_add(1);
    if (quiet_sleeping.load()) futex(interrupts_served, FUTEX_WAKE_PRIVATE, 1, nullptr);
    note_machine_event();
}

machine_call::machine_call() {
    calls_entered.fetch_add(1, std::memory_order_relaxed);
    ++calls_in_progress;
}

machine_call::~machine_call() {
    --calls_in_progress;
}

} // namespace virtual_pc
