// The CPU's vector table and the delivery of hardware interrupts. In real-time mode the delivery
// thread raises due IRQs and runs their handlers holding the CPU lock; with the virtual clock they
// run on the program's own thread at the points where time moves or an interrupt may become
// deliverable.
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "bus.h"
#include "clock.h"
#include "cpu.h"
#include "cpu_lock.h"
#include "cpu_throttle.h"
#include "machine_parts.h"

namespace virtual_pc {
namespace {

constexpr int first_irq_vector = 0x08;
constexpr uint8_t specific_eoi = 0x60;

std::mutex vector_table_mutex;
std::array<interrupt_vector, 256> vector_table{};

struct delivery_thread_state {
    std::mutex wake_mutex;
    std::condition_variable wake;
    bool events_changed = false;
    std::atomic<bool> stopping{false};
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
        note_machine_event(); // a device moved on: a polled answer may have changed
        if (!deliverable) {
            wait_for_next_event(next_event);
            continue;
        }
        // The delivery thread takes the CPU lock as the program lets go of it.
        if (!cpu_lock().lock_unless(state.stopping)) break;
        serve_one_irq();
        cpu_lock().unlock();
        note_interrupt_served();
    }
}

} // namespace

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

} // namespace virtual_pc

using namespace virtual_pc;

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
