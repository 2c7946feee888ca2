// The CPU's interrupt flag, its vector table and the delivery of hardware interrupts.
//
// Disabling interrupts takes the CPU lock; a hardware interrupt handler runs holding it, so a
// handler and the program's interrupts-disabled sections never overlap. In real-time mode the
// delivery thread raises due IRQs and runs the handlers; with the virtual clock they run on the
// program's own thread at the points where time moves or an interrupt may become deliverable.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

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
    holds_cpu_lock = false;
    cpu_lock().unlock();
    // As after STI on a PC, an interrupt that was held back is taken before the program goes on.
    auto &state = delivery();
    for (int tries = 0; tries < 1000 && state.waiting_for_cpu.load(); ++tries) {
        std::this_thread::yield();
    }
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

interrupts_enabled_while_waiting::interrupts_enabled_while_waiting()
    : were_disabled_(holds_cpu_lock && !running_handler) {
    if (were_disabled_) interrupts_enable();
}

interrupts_enabled_while_waiting::~interrupts_enabled_while_waiting() {
    if (were_disabled_) interrupts_disable();
}

} // namespace virtual_pc

using namespace virtual_pc;

void interrupts_disable() {
    boot();
    if (running_handler || holds_cpu_lock) return;
    cpu_lock().lock();
    holds_cpu_lock = true;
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
