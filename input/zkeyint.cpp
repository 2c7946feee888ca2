// The keyboard handler: takes interrupt 9 over so that a program polls the up or down state of
// every key instead of reading characters. While it is installed no key reaches the BIOS.
#include "zbk.h"

ZBK_MODULE(zkeyint);

std::atomic<int16_t> zkeys[128];
std::atomic<int16_t> zkeyhits{0};

namespace {

constexpr int keyboard_vector = 9;
constexpr uint16_t keyboard_data_port = 0x60;
constexpr uint16_t interrupt_controller_port = 0x20;
constexpr uint8_t end_of_interrupt = 0x20;
constexpr uint8_t break_bit = 0x80;
constexpr unsigned settle_milliseconds = 100;

interrupt_vector saved_keyboard_vector;

bool installed_now() {
    return get_vector(keyboard_vector).handler == zkeyservice;
}

} // namespace

// Every byte the controller delivers counts, prefixes and controller replies included: a make
// code sets the entry of its low seven bits, a break code (or any byte of 80h and above) clears
// it. The previous handler is never called.
void zkeyservice() {
    interrupts_disable();
    const uint8_t byte = port_in(keyboard_data_port);
    zkeys[byte & ~break_bit].store(byte < break_bit ? 1 : 0, std::memory_order_relaxed);
    zkeyhits.fetch_add(1, std::memory_order_relaxed); // wraps from 32767 to -32768
    port_out(interrupt_controller_port, end_of_interrupt);
    interrupts_enable();
}

// A second call while installed would save the handler itself as the one to put back, and the
// keyboard would stay taken for good: it does nothing instead.
void zhookkeys() {
    if (installed_now()) return;
    saved_keyboard_vector = get_vector(keyboard_vector);
    set_vector(keyboard_vector, {zkeyservice, code_selector()});
}

// Without a saved handler (never hooked) there is nothing to put back and nothing to drain.
void zunhookkeys() {
    if (!saved_keyboard_vector.handler) return;
    set_vector(keyboard_vector, saved_keyboard_vector);
    delay(settle_milliseconds);
    while (kbhit()) getch();
}
