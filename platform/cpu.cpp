// The CPU's interrupt flag, its vector table and the delivery of hardware interrupts.
//
// Disabling interrupts takes the CPU lock; a hardware interrupt handler runs holding it, so a
// handler and the program's interrupts-disabled sections never overlap. In real-time mode the
// delivery thread raises due IRQs and runs the handlers; with the virtual clock they run on the
// program's own thread at the points where time moves or an interrupt may become deliverable.
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>
#include <unistd.h>

// The thread a timer signals, as Linux names the field (older C libraries lack the name).
#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

#include "bus.h"
#include "clock.h"
#include "cpu.h"
#include "machine_parts.h"

namespace virtual_pc {
namespace {

constexpr int first_irq_vector = 0x08;
constexpr uint8_t specific_eoi = 0x60;

// The CPU lock. Built on a condition variable, so that the delivery thread's wait for it can
// also end when the machine stops (the program may end with interrupts disabled).
class cpu_lock_type {
  public:
    void lock() {
        std::unique_lock guard(mutex_);
        released_.wait(guard, [&] { return !held_; });
        held_ = true;
    }
    // Takes the lock unless `stopping` is raised first (raise it with stop_waiting).
    bool lock_unless(const std::atomic<bool> &stopping) {
        std::unique_lock guard(mutex_);
        released_.wait(guard, [&] { return !held_ || stopping.load(); });
        if (stopping.load()) return false;
        held_ = true;
        return true;
    }
    void unlock() {
        {
            std::lock_guard guard(mutex_);
            held_ = false;
        }
        released_.notify_all();
    }
    void stop_waiting(std::atomic<bool> &stopping) {
        {
            std::lock_guard guard(mutex_);
            stopping.store(true);
        }
        released_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
};

// On the heap, so that it exists whenever the program first uses it and outlives every user.
cpu_lock_type &cpu_lock() {
    static auto *lock = new cpu_lock_type();
    return *lock;
}
thread_local bool holds_cpu_lock = false;
thread_local bool running_handler = false;

std::mutex vector_table_mutex;
std::array<interrupt_vector, 256> vector_table{};

struct delivery_thread_state {
    std::mutex wake_mutex;
    std::condition_variable wake;
    bool events_changed = false;
    std::atomic<bool> stopping{false};
    std::atomic<bool> waiting_for_cpu{false};
    std::thread thread;
};
delivery_thread_state &delivery() {
    static auto *state = new delivery_thread_state();
    return *state;
}

interrupt_vector read_vector(int number) {
    std::lock_guard lock(vector_table_mutex);
    return vector_table[number & 0xFF];
}

// Runs `body` as an interrupt handler on this thread, which holds the CPU lock.
template <typename body_type> void as_handler(body_type body) {
    bool was_running = running_handler;
    running_handler = true;
    body();
    running_handler = was_running;
}

void run_irq_handler(int irq) {
    interrupt_vector vector = read_vector(first_irq_vector + irq);
    as_handler([&] {
        if (vector.handler) {
            vector.handler();
        } else {
            // No handler at all: acknowledge the line, so that it does not block the others.
            port_out(0x20, specific_eoi | irq);
        }
    });
}

// Acknowledges and serves one IRQ; the caller holds the CPU lock. False when none was due.
bool serve_one_irq() {
    int irq;
    {
        std::lock_guard lock(device_lock());
        irq = acknowledge_irq();
    }
    if (irq < 0) return false;
    run_irq_handler(irq);
    return true;
}

// The delivery thread takes the CPU lock as the program lets go of it.
bool take_cpu_lock_for_delivery() {
    auto &state = delivery();
    state.waiting_for_cpu.store(true);
    bool taken = cpu_lock().lock_unless(state.stopping);
    state.waiting_for_cpu.store(false);
    return taken;
}

void wait_for_next_event(uint64_t next_event) {
    auto &state = delivery();
    std::unique_lock lock(state.wake_mutex);
    auto woken = [&] { return state.events_changed || state.stopping.load(); };
    if (next_event == UINT64_MAX) {
        state.wake.wait(lock, woken);
    } else {
        state.wake.wait_until(lock, host_time_of(next_event), woken);
    }
    state.events_changed = false;
}

void delivery_loop() {
    auto &state = delivery();
    while (!state.stopping.load()) {
        uint64_t next_event;
        bool deliverable;
        {
            std::lock_guard lock(device_lock());
            advance_devices(now());
            next_event = next_device_event();
            deliverable = irq_deliverable();
        }
        if (!deliverable) {
            wait_for_next_event(next_event);
            continue;
        }
        if (!take_cpu_lock_for_delivery()) break;
        serve_one_irq();
        cpu_lock().unlock();
    }
}

void release_cpu_lock() {
    cpu_lock().unlock();
    // Cleared only once the lock is free, so the CPU-speed pause never falls in between.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    holds_cpu_lock = false;
    // As after STI on a PC, an interrupt that was held back is taken before the program goes on.
    auto &state = delivery();
    for (int tries = 0; tries < 1000 && state.waiting_for_cpu.load(); ++tries) {
        std::this_thread::yield();
    }
}

// ---------------------------------------------------------------------------------------------
// CPU speed
//
// The program's thread gets a share of one host core, the way an emulator limits its cycles. A
// one-shot timer interrupts the thread with a signal; the handler keeps an account of CPU time:
// the thread earns its share of the wall time that passed and pays for the CPU time it used,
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
constexpr int64_t nanoseconds_per_second = 1'000'000'000;

int64_t clock_ns(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return int64_t(now.tv_sec) * nanoseconds_per_second + now.tv_nsec;
}

void arm_throttle_timer(int64_t after_ns) {
    itimerspec when{};
    when.it_value.tv_sec = after_ns / nanoseconds_per_second;
    when.it_value.tv_nsec = after_ns % nanoseconds_per_second;
    timer_settime(throttle.timer, 0, &when, nullptr);
}

void sleep_until_ns(int64_t wake_ns) {
    const timespec wake{wake_ns / nanoseconds_per_second, wake_ns % nanoseconds_per_second};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
    }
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

void stop_cpu_throttle() {
    if (!throttle.active.exchange(false)) return;
    timer_delete(throttle.timer);
}

} // namespace

bool in_interrupt() {
    return running_handler;
}

bool interrupts_disabled_here() {
    return holds_cpu_lock;
}

void run_due_interrupts() {
    if (!clock_is_virtual() || !machine_ready() || running_handler || holds_cpu_lock) return;
    std::lock_guard lock(cpu_lock());
    while (serve_one_irq()) {
    }
}

void notify_events_changed() {
    if (clock_is_virtual()) return;
    auto &state = delivery();
    {
        std::lock_guard lock(state.wake_mutex);
        state.events_changed = true;
    }
    state.wake.notify_one();
}

void start_interrupt_delivery() {
    delivery().thread = std::thread(delivery_loop);
}

void stop_interrupt_delivery() {
    stop_cpu_throttle();
    auto &state = delivery();
    if (!state.thread.joinable()) return;
    {
        std::lock_guard lock(state.wake_mutex);
        state.stopping.store(true);
    }
    state.wake.notify_one();
    cpu_lock().stop_waiting(state.stopping);
    if (state.thread.get_id() == std::this_thread::get_id()) {
        state.thread.detach(); // the program is ending inside a handler: the process goes with it
    } else {
        state.thread.join();
    }
}

void start_cpu_throttle(double share) {
    if (!(share > 0 && share < 1)) return;
    throttle.share = share;
    throttle.slice_ns =
        std::max(int64_t(share * double(longest_pause_ns) / (1 - share)), shortest_slice_ns);
    const int signal_number = SIGRTMIN + 2;
    struct sigaction action {};
    action.sa_handler = on_throttle_signal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = signal_number;
    event.sigev_notify_thread_id = gettid();
    if (sigaction(signal_number, &action, nullptr) != 0 ||
        timer_create(CLOCK_MONOTONIC, &event, &throttle.timer) != 0) {
        std::perror("virtual PC: cannot set up the CPU speed; running at full speed");
        return;
    }
    throttle.last_wall_ns = throttle.resumed_wall_ns = clock_ns(CLOCK_MONOTONIC);
    throttle.last_cpu_ns = clock_ns(CLOCK_THREAD_CPUTIME_ID);
    throttle.active.store(true);
    arm_throttle_timer(throttle.slice_ns);
}

interrupts_enabled_while_waiting::interrupts_enabled_while_waiting()
    : were_disabled_(holds_cpu_lock && !running_handler) {
    if (were_disabled_) interrupts_enable();
}

interrupts_enabled_while_waiting::~interrupts_enabled_while_waiting() {
    if (were_disabled_) interrupts_disable();
}

host_work_scope::host_work_scope() : started_cpu_ns_(clock_ns(CLOCK_THREAD_CPUTIME_ID)) {}

host_work_scope::~host_work_scope() {
    if (throttle.active.load(std::memory_order_relaxed))
        forgiven_cpu_ns.fetch_add(clock_ns(CLOCK_THREAD_CPUTIME_ID) - started_cpu_ns_);
}

} // namespace virtual_pc

using namespace virtual_pc;

void interrupts_disable() {
    boot();
    if (running_handler || holds_cpu_lock) return;
    // Set before the lock is taken, so the CPU-speed pause never falls in between.
    holds_cpu_lock = true;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    cpu_lock().lock();
}

void interrupts_enable() {
    boot();
    if (running_handler || !holds_cpu_lock) return;
    release_cpu_lock();
    run_due_interrupts();
}

interrupt_vector get_vector(int number) {
    boot();
    return read_vector(number);
}

void set_vector(int number, interrupt_vector vector) {
    boot();
    std::lock_guard lock(vector_table_mutex);
    vector_table[number & 0xFF] = vector;
}

void chain_interrupt(interrupt_vector vector) {
    boot();
    if (!vector.handler) return;
    if (running_handler) {
        vector.handler();
        return;
    }
    bool take_lock = !holds_cpu_lock;
    if (take_lock) interrupts_disable();
    as_handler(vector.handler);
    if (take_lock) interrupts_enable();
}
