// The timer ticker: a program's callback from interrupt 8 at a channel-0 rate of its choosing, or
// once a video frame, while the BIOS clock keeps its 18.2 ticks a second: the handler adds up
// the reload counts of its ticks and chains to the previous handler once for every 65536.
#include "zbk.h"

ZBK_MODULE(zticker);

namespace {

constexpr int timer_vector = 8;
constexpr uint16_t channel_0_port = 0x40;
constexpr uint16_t channel_2_port = 0x42;
constexpr uint16_t timer_control_port = 0x43;
constexpr uint16_t system_control_port = 0x61;
constexpr uint16_t interrupt_controller_port = 0x20;
constexpr uint8_t end_of_interrupt = 0x20;
constexpr uint8_t channel_0_one_shot = 0x30; // low then high byte, mode 0, binary
constexpr uint8_t channel_0_periodic = 0x36; // low then high byte, mode 3, binary
constexpr uint8_t channel_2_rate = 0xB4;     // low then high byte, mode 2, binary
constexpr uint8_t channel_2_mode_0 = 0xB0;   // resets the byte order; the count runs on
constexpr uint8_t channel_2_gate_bit = 0x01;
constexpr int32_t bios_period = 65536;
constexpr int32_t sync_lead = 1024;       // the one-shot ends this long before the retrace
constexpr int32_t fallback_frame = 17045; // one frame of a 70 Hz display
constexpr int measure_tries = 16;
constexpr int32_t agreement = 64;

// The previous handler: changed only with interrupts disabled, so the handler never sees it
// half written. The module is installed while either half is non-zero.
interrupt_vector saved_timer_vector;
// Shared with the handler, which runs on another thread: relaxed atomics, as the handler and
// the program each see the other's last store and need no more.
std::atomic<int32_t> tickbusy{0};
std::atomic<int32_t> tickcarry{0};
std::atomic<int32_t> ticksync{0};
std::atomic<ztickcallback> tickhook{nullptr};
std::atomic<int32_t> tickrate{0};

bool installed() {
    return saved_timer_vector.handler != nullptr || saved_timer_vector.selector != 0;
}

void program_channel_0(uint8_t control, int32_t reload) {
    port_out(timer_control_port, control);
    port_out(channel_0_port, uint8_t(reload));
    port_out(channel_0_port, uint8_t(reload >> 8));
}

void end_interrupt() {
    port_out(interrupt_controller_port, end_of_interrupt);
}

// Only bits 0-15 of a rate reach the timer, 0 meaning 65536: that is the tick's real length.
int32_t reload_of(int32_t rate) {
    const int32_t low_bits = rate & 0xFFFF;
    return low_bits ? low_bits : bios_period;
}

} // namespace

void zidletick() {}

void zarmcounter2() {
    port_out(system_control_port, port_in(system_control_port) | channel_2_gate_bit);
    port_out(timer_control_port, channel_2_rate);
    port_out(channel_2_port, 0);
    port_out(channel_2_port, 0);
}

int32_t zreadcounter2() {
    port_out(timer_control_port, channel_2_mode_0);
    const uint8_t low = port_in(channel_2_port);
    const uint8_t high = port_in(channel_2_port);
    return bios_period - (low | high << 8);
}

// Two frames measured one after the other from retrace to retrace; the first when they agree.
int32_t zmeasureframe() {
    for (int tries = 0; tries < measure_tries; ++tries) {
        interrupts_disable();
        zawaitretrace();
        zarmcounter2();
        zawaitretrace();
        const int32_t first = zreadcounter2();
        zawaitretrace();
        zarmcounter2();
        zawaitretrace();
        const int32_t second = zreadcounter2();
        interrupts_enable();
        if (first - second >= -agreement && first - second <= agreement) return first;
    }
    return fallback_frame;
}

void zsettickrate(int32_t rate) {
    if (!installed()) return;
    const bool synchronised = rate == 0;
    const int32_t reload = synchronised ? zmeasureframe() - sync_lead : reload_of(rate);
    // The handler reprograms channel 0 in frame-synchronised mode: it must neither come between
    // the three bytes written here nor see the new mode without its rate.
    interrupts_disable();
    ticksync.store(synchronised ? 1 : 0, std::memory_order_relaxed);
    tickrate.store(reload, std::memory_order_relaxed);
    program_channel_0(synchronised ? channel_0_one_shot : channel_0_periodic, reload);
    interrupts_enable();
}

void zhooktimer() {
    if (installed()) return;
    tickhook.store(zidletick, std::memory_order_relaxed);
    interrupts_disable();
    saved_timer_vector = get_vector(timer_vector);
    set_vector(timer_vector, {ztickservice, code_selector()});
    interrupts_enable();
    zsettickrate(bios_period);
}

void zunhooktimer() {
    if (!installed()) return;
    zsettickrate(bios_period);
    interrupts_disable();
    set_vector(timer_vector, saved_timer_vector);
    saved_timer_vector = {};
    interrupts_enable();
}

void zattachtick(ztickcallback callback, int32_t rate) {
    if (!installed()) return;
    tickhook.store(callback, std::memory_order_relaxed);
    zsettickrate(rate);
}

void zdetachtick() {
    if (!installed()) return;
    tickhook.store(zidletick, std::memory_order_relaxed);
    zsettickrate(bios_period);
}

// Runs with interrupts disabled and never enables them. In frame-synchronised mode the one-shot
// fired just before a retrace: the handler waits for it and arms the next one from there.
void ztickservice() {
    if (tickbusy.load(std::memory_order_relaxed) != 0) return end_interrupt();
    tickbusy.store(1, std::memory_order_relaxed);
    const int32_t reload = tickrate.load(std::memory_order_relaxed);
    if (ticksync.load(std::memory_order_relaxed) == 1) {
        zawaitretrace();
        program_channel_0(channel_0_one_shot, reload);
    }
    tickhook.load(std::memory_order_relaxed)();
    const int32_t carry = tickcarry.load(std::memory_order_relaxed) + reload;
    if (carry >= bios_period) {
        tickcarry.store(carry - bios_period, std::memory_order_relaxed);
        chain_interrupt(saved_timer_vector);
    } else {
        tickcarry.store(carry, std::memory_order_relaxed);
        end_interrupt();
    }
    tickbusy.fetch_sub(1, std::memory_order_relaxed);
}
