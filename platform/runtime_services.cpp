// The run-time library's own services: delays, the speaker, the random generator, selectors.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "bus.h"
#include "clock.h"
#include "machine.h"

namespace {

// The generator: next = next * 1103515245 + 12345, giving bits 16-30 of next (0..32767).
// Unseeded it starts from 1, so every run draws the same numbers.
std::atomic<uint32_t> random_state{1};

constexpr uint16_t program_code_selector = 0x0010;
constexpr uint16_t program_data_selector = 0x0018;

} // namespace

void delay(unsigned milliseconds) {
    virtual_pc::boot();
    if (virtual_pc::clock_is_virtual()) {
        virtual_pc::advance_clock(virtual_pc::counts_of_milliseconds(milliseconds));
    } else {
        // Towards a fixed deadline, so that the CPU-speed pauses that interrupt the sleep never
        // make it start over.
        std::this_thread::sleep_until(std::chrono::steady_clock::now() +
                                      std::chrono::milliseconds(milliseconds));
    }
}

// As on a PC: channel 2 as a square wave at the tone's divisor, then the gate and speaker bits
// of port 61h. A tone too low for a 16-bit divisor plays at the lowest one (18.2 Hz); 0 Hz is
// silence.
void sound(unsigned hertz) {
    if (hertz == 0) return nosound();
    const uint32_t divisor = std::clamp<uint32_t>(virtual_pc::pit_input_hz / hertz, 1, 65536);
    port_out(0x43, 0xB6);
    port_out(0x42, uint8_t(divisor));
    port_out(0x42, uint8_t(divisor >> 8));
    port_out(0x61, port_in(0x61) | 0x03);
}

void nosound() {
    port_out(0x61, port_in(0x61) & ~0x03);
}

extern "C" int rand() noexcept {
    uint32_t next = random_state.load(std::memory_order_relaxed) * 1103515245u + 12345u;
    random_state.store(next, std::memory_order_relaxed);
    return int(next / 65536 % 32768);
}

extern "C" void srand(unsigned seed) noexcept {
    random_state.store(seed, std::memory_order_relaxed);
}

uint16_t code_selector() {
    virtual_pc::boot();
    return program_code_selector;
}

uint16_t data_selector() {
    virtual_pc::boot();
    return program_data_selector;
}
