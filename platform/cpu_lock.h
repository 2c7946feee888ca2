// The CPU lock, shared by the CPU's units: disabling interrupts takes it, and a hardware
// interrupt handler runs holding it, so a handler and the program's interrupts-disabled sections
// never overlap.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace virtual_pc {

// Built on a condition variable, so that the delivery thread's wait for it can also end when the
// machine stops (the program may end with interrupts disabled).
class cpu_lock_type {
  public:
    void lock();
    // Takes the lock unless `stopping` is raised first (raise it with stop_waiting). While it
    // waits, delivery_waiting tells so.
    bool lock_unless(const std::atomic<bool> &stopping);
    void unlock();
    void stop_waiting(std::atomic<bool> &stopping);
    // True while the delivery thread waits in lock_unless.
    bool delivery_waiting() const { return delivery_waiting_.load(); }

  private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
    std::atomic<bool> delivery_waiting_{false};
};

// On the heap, so that it exists whenever the program first uses it and outlives every user.
cpu_lock_type &cpu_lock();

// The calling thread holds the CPU lock through interrupts_disable; it runs a hardware interrupt
// handler. The CPU-speed signal handler reads both, so they are constant-initialised.
extern constinit thread_local bool holds_cpu_lock;
extern constinit thread_local bool running_handler;

// Runs `body` as an interrupt handler on this thread, which holds the CPU lock.
template <typename body_type> void as_handler(body_type body) {
    bool was_running = running_handler;
    running_handler = true;
    body();
    running_handler = was_running;
}

} // namespace virtual_pc
