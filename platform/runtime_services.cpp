// The run-time library's own services: delays, the speaker, the random generator, selectors.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "bus.h"
#include "clock.h"
#include "machine.h"

namespace {

std::atomic<unsigned> speaker_hertz{0};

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
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

// The tone is recorded for the front end; the speaker's own wiring through channel 2 and port
// 61h belongs to the timer chip.
void sound(unsigned hertz) {
    virtual_pc::boot();
    speaker_hertz.store(hertz, std::memory_order_relaxed);
}

void nosound() {
    virtual_pc::boot();
    speaker_hertz.store(0, std::memory_order_relaxed);
}

unsigned virtual_pc::speaker_frequency() {
    return speaker_hertz.load(std::memory_order_relaxed);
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
