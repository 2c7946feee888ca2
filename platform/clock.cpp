// The clock in PIT input counts, and the list of devices that act as it runs.
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "bus.h"
#include "clock.h"
#include "cpu.h"
#include "machine.h"

namespace virtual_pc {
namespace {

// One port read on the virtual clock lasts one count (about 0.84 us), roughly what an ISA
// access took, so that a program polling a port sees time pass.
constexpr uint64_t port_read_counts = 1;

bool virtual_time_selected = false;
std::chrono::steady_clock::time_point boot_time;
std::atomic<uint64_t> virtual_counts{0};

std::vector<timed_device *> &timed_devices() {
    static auto *devices = new std::vector<timed_device *>();
    return *devices;
}

using nanoseconds = std::chrono::nanoseconds;
constexpr uint64_t nanoseconds_per_second = 1'000'000'000;

uint64_t counts_of_nanoseconds(uint64_t ns) {
    return ns / nanoseconds_per_second * pit_input_hz +
           ns % nanoseconds_per_second * pit_input_hz / nanoseconds_per_second;
}

uint64_t nanoseconds_of_counts(uint64_t counts) {
    return counts / pit_input_hz * nanoseconds_per_second +
           counts % pit_input_hz * nanoseconds_per_second / pit_input_hz;
}

} // namespace

void start_clock(bool virtual_time) {
    virtual_time_selected = virtual_time;
    boot_time = std::chrono::steady_clock::now();
}

bool clock_is_virtual() {
    return virtual_time_selected;
}

uint64_t now() {
    if (virtual_time_selected) return virtual_counts.load(std::memory_order_relaxed);
    auto elapsed = std::chrono::steady_clock::now() - boot_time;
    return counts_of_nanoseconds(std::chrono::duration_cast<nanoseconds>(elapsed).count());
}

void set_virtual_time(uint64_t count) {
    uint64_t current = virtual_counts.load(std::memory_order_relaxed);
    while (count > current &&
           !virtual_counts.compare_exchange_weak(current, count, std::memory_order_relaxed)) {
    }
}

void charge_port_read() {
    virtual_counts.fetch_add(port_read_counts, std::memory_order_relaxed);
}

std::chrono::steady_clock::time_point host_time_of(uint64_t count) {
    return boot_time + nanoseconds(nanoseconds_of_counts(count));
}

uint64_t counts_of_milliseconds(uint64_t milliseconds) {
    return (milliseconds * pit_input_hz + 500) / 1000;
}

void attach_timed_device(timed_device *device) {
    std::lock_guard lock(device_lock());
    timed_devices().push_back(device);
}

void advance_devices(uint64_t count) {
    for (auto *device : timed_devices()) device->advance_to(count);
}

uint64_t next_device_event() {
    uint64_t next = UINT64_MAX;
    for (auto *device : timed_devices()) next = std::min(next, device->next_event());
    return next;
}

// Moves the virtual clock to `count`, then serves what fell due. False when a device is still
// due after being advanced (it would hold time still).
bool step_virtual_time_to(uint64_t count) {
    set_virtual_time(count);
    {
        std::lock_guard lock(device_lock());
        advance_devices(now());
    }
    run_due_interrupts();
    std::lock_guard lock(device_lock());
    return next_device_event() > now();
}

void advance_clock(uint64_t counts) {
    boot();
    uint64_t target = now() + counts;
    if (!virtual_time_selected) {
        std::this_thread::sleep_until(host_time_of(target));
        return;
    }
    for (;;) {
        uint64_t next;
        {
            std::lock_guard lock(device_lock());
            next = next_device_event();
        }
        if (next > target || !step_virtual_time_to(std::max(next, now()))) break;
    }
    step_virtual_time_to(target);
}

uint64_t clock_counts() {
    boot();
    return now();
}

} // namespace virtual_pc
