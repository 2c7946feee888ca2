// A check of the keyboard handler and the timer ticker together on the running machine: with
// both hooked and the ticker at 100 ticks a second, it waits (spinning on the key table alone)
// for a key to go down and come up again, then prints report R1 of the whole run, the ticks
// counted while the key was down, and the ticker's and the BIOS clock's ticks from the first
// pass of the loop to the last.
#include <atomic>
#include <cstdint>

#include "frame.h"
#include "zbk.h"

namespace {

constexpr int32_t hundred_a_second = 11931;
constexpr uint32_t bios_tick_count_address = 0x46C;

uint32_t bios_ticks() {
    return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t *>(linear(bios_tick_count_address)))
        .load(std::memory_order_relaxed);
}

// Both counts at one moment: no tick falls between the two reads.
struct tick_counts {
    int32_t ticker;
    uint32_t bios;
};
tick_counts read_tick_counts() {
    interrupts_disable();
    const tick_counts counts{elapsedticks, bios_ticks()};
    interrupts_enable();
    return counts;
}

bool any_key_down() {
    for (const auto &entry : zkeys)
        if (entry.load(std::memory_order_relaxed)) return true;
    return false;
}

} // namespace

int main() {
    zhookkeys();
    elapsedticks = 0;
    zhooktimer();
    zattachtick(countelapsed, hundred_a_second);
    printf("Hold a key for a second, then let it go.\n");
    const tick_counts first = read_tick_counts();
    int32_t framecount = 0, pressed_at = -1, released_at = -1;
    do {
        const bool down = any_key_down();
        if (down && pressed_at < 0) pressed_at = elapsedticks;
        if (!down && pressed_at >= 0) released_at = elapsedticks;
        ++framecount;
    } while (released_at < 0);
    const tick_counts last = read_tick_counts();
    zdetachtick();
    zunhooktimer();
    zunhookkeys();
    print_report_r1(elapsedticks, framecount);
    printf("Ticks while the key was down: %d\n", released_at - pressed_at);
    printf("Ticks in the loop: %d, BIOS ticks: %u\n", last.ticker - first.ticker,
           last.bios - first.bios);
    return 0;
}
