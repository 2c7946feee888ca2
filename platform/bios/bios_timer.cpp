// The BIOS timer: channel 0 at 18.2 Hz and the int 8 handler that counts its ticks in the BIOS
// data area (a 32-bit count at 46Ch that wraps to 0 after a day, setting the flag at 470h).
#include <atomic>

#include "bios.h"
#include "machine_parts.h"
#include "runtime.h"

namespace virtual_pc {
namespace {

constexpr uint32_t tick_count_address = 0x46C;
constexpr uint32_t midnight_flag_address = 0x470;
constexpr uint32_t ticks_per_day = 0x1800B0;

// The program may read the count while the handler writes it: both go through atomic_ref.
void bios_tick() {
    std::atomic_ref<uint32_t> ticks(*reinterpret_cast<uint32_t *>(linear(tick_count_address)));
    uint32_t next = ticks.load(std::memory_order_relaxed) + 1;
    if (next >= ticks_per_day) {
        next = 0;
        std::atomic_ref<uint8_t>(*linear(midnight_flag_address))
            .store(1, std::memory_order_relaxed);
    }
    ticks.store(next, std::memory_order_relaxed);
    send_end_of_interrupt();
}

} // namespace

void install_bios_timer() {
    set_vector(0x08, {bios_tick, bios_selector});
    // Channel 0, low then high byte, mode 3, count 65536.
    port_out(0x43, 0x36);
    port_out(0x40, 0);
    port_out(0x40, 0);
}

} // namespace virtual_pc
