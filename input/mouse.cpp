// The mouse through the int 33h driver, on the 320x200 scale of mode 13h: the driver's x runs
// 0-639 there, so every x from it is halved and every x given to it doubled. An event handler
// keeps the pointer globals up to date at interrupt time.
#include <algorithm>
#include <initializer_list>

#include "zbk.h"

ZBK_MODULE(mouse);

std::atomic<int16_t> zptrbuttons{0};
std::atomic<int16_t> zptrx{0};
std::atomic<int16_t> zptry{0};

uint16_t zarrowshape[32] = {
    // Screen mask, rows 0-15.
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F, //
    0x003F, 0x001F, 0x000F, 0x00FF, 0x10FF, 0x787F, 0xF87F, 0xFC7F, //
    // Cursor mask, rows 0-15.
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00, //
    0x7F80, 0x7FC0, 0x7E00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000, //
};

namespace {

constexpr int mouse_interrupt = 0x33;
constexpr uint16_t every_event = 0x00FF;
constexpr int16_t button_bits = 0x0F;

cpu_registers call_driver(uint16_t function, uint16_t cx = 0, uint16_t dx = 0) {
    cpu_registers regs;
    regs.eax = function;
    regs.ecx = cx;
    regs.edx = dx;
    call_interrupt(mouse_interrupt, regs);
    return regs;
}

uint16_t doubled(int x) {
    return uint16_t(2 * as_int16(x));
}

void centre_pointer() {
    zptrx.store(int16_t(ztargetwidth / 2), std::memory_order_relaxed);
    zptry.store(int16_t(ztargetheight / 2), std::memory_order_relaxed);
    zptrbuttons.store(0, std::memory_order_relaxed);
}

uintptr_t address_of(const void *data) {
    return reinterpret_cast<uintptr_t>(data);
}
uintptr_t address_of(void (*code)()) {
    return reinterpret_cast<uintptr_t>(code);
}
uintptr_t address_of(void (*code)(cpu_registers &)) {
    return reinterpret_cast<uintptr_t>(code);
}

// The lock covers everything from the lowest to the highest address of the pieces given (each
// `size` bytes long): the linker keeps neither the globals nor the two routines in the order
// they are written.
bool pin_span(std::initializer_list<uintptr_t> addresses, uint32_t size) {
    const uintptr_t first = std::min(addresses), last = std::max(addresses);
    return zpinmemory(first, uint32_t(last - first) + size) == 1;
}

} // namespace

int16_t zstartmouse() {
    centre_pointer();
    const cpu_registers reset = call_driver(0x0000);
    if ((reset.eax & 0xFFFF) == 0) return 0;
    if (!pin_span({address_of(&zptrbuttons), address_of(&zptrx), address_of(&zptry)},
                  sizeof(zptry)))
        return -1;
    if (!pin_span({address_of(zonmouseevent), address_of(zonmouseeventend)}, 1)) return -1;
    zhookmouseevents();
    zshapepointer(0, 0, zarrowshape);
    return int16_t(reset.ebx & 0xFFFF);
}

void zstopmouse() {
    centre_pointer();
    call_driver(0x0000);
}

void zrevealpointer() {
    call_driver(0x0001);
    zawaitretrace();
}

void zconcealpointer() {
    call_driver(0x0002);
    zawaitretrace();
}

void zawaitrelease() {
    interrupts_enable();
    do {
        call_driver(0x0003);
    } while (zptrbuttons.load(std::memory_order_relaxed) != 0);
}

void zlimitpointer(int x1, int y1, int x2, int y2) {
    call_driver(0x0007, doubled(x1), doubled(x2));
    call_driver(0x0008, uint16_t(y1), uint16_t(y2));
}

void zplacepointer(int x, int y) {
    call_driver(0x0004, doubled(x), uint16_t(y));
    zptrx.store(as_int16(x), std::memory_order_relaxed);
    zptry.store(as_int16(y), std::memory_order_relaxed);
}

void zshapepointer(int hotx, int hoty, const uint16_t *masks) {
    cpu_registers regs;
    regs.eax = 0x0009;
    regs.ebx = uint16_t(hotx);
    regs.ecx = uint16_t(hoty);
    regs.es = data_selector();
    regs.edx = address_of(masks);
    call_interrupt(mouse_interrupt, regs);
}

void zsetmickeyratio(int h, int v) {
    call_driver(0x000F, uint16_t(h), uint16_t(v));
}

void zsetfastthreshold(int t) {
    call_driver(0x0013, 0, uint16_t(t));
}

void zhookmouseevents() {
    cpu_registers regs;
    regs.eax = 0x000C;
    regs.ecx = every_event;
    regs.es = code_selector();
    regs.edx = address_of(zonmouseevent);
    call_interrupt(mouse_interrupt, regs);
}

// Stores y, x, then the buttons, each with one 16-bit store.
void zonmouseevent(cpu_registers &regs) {
    interrupts_disable();
    zptry.store(int16_t(regs.edx & 0xFFFF), std::memory_order_relaxed);
    zptrx.store(int16_t(int16_t(regs.ecx & 0xFFFF) >> 1), std::memory_order_relaxed);
    zptrbuttons.store(int16_t(regs.ebx & button_bits), std::memory_order_relaxed);
    interrupts_enable();
}

[[gnu::noinline]] void zonmouseeventend() {
    asm volatile("");
}
