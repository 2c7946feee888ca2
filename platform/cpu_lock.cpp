// The CPU's interrupt flag: interrupts_disable takes the CPU lock, interrupts_enable lets go of it
// and, as after STI on a PC, lets an interrupt that was held back be taken first.
#include <atomic>
#include <thread>

#include "bus.h"
#include "cpu.h"
#include "cpu_lock.h"

namespace virtual_pc {

void cpu_lock_type::lock() {
    std::unique_lock guard(mutex_);
    released_.wait(guard, [&] { return !held_; });
    held_ = true;
}

bool cpu_lock_type::lock_unless(const std::atomic<bool> &stopping) {
    delivery_waiting_.store(true);
    std::unique_lock guard(mutex_);
    released_.wait(guard, [&] { return !held_ || stopping.load(); });
    delivery_waiting_.store(false);
    if (stopping.load()) return false;
    held_ = true;
    return true;
}

void cpu_lock_type::unlock() {
    {
        std::lock_guard guard(mutex_);
        held_ = false;
    }
    released_.notify_all();
}

void cpu_lock_type::stop_waiting(std::atomic<bool> &stopping) {
    {
        std::lock_guard guard(mutex_);
        stopping.store(true);
    }
    released_.notify_all();
}

cpu_lock_type &cpu_lock() {
    static auto *lock = new cpu_lock_type();
    return *lock;
}

constinit thread_local bool holds_cpu_lock = false;
constinit thread_local bool running_handler = false;

namespace {

void release_cpu_lock() {
    cpu_lock().unlock();
    // Cleared only once the lock is free, so the CPU-speed pause never falls in between.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    holds_cpu_lock = false;
    // As after STI on a PC, an interrupt that was held back is taken before the program goes on.
    for (int tries = 0; tries < 1000 && cpu_lock().delivery_waiting(); ++tries) {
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

interrupts_held_off::interrupts_held_off() : held_(!holds_cpu_lock && !running_handler) {
    if (held_) interrupts_disable();
}

interrupts_held_off::~interrupts_held_off() {
    if (held_) interrupts_enable();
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
