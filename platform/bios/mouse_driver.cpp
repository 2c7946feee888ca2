// The mouse driver: int 33h (function in AX, 16-bit registers) and its IRQ 2 handler, which takes
// the mouse's reports.
//
// Positions are on a 640x200 scale in every video mode (in mode 13h x is twice the pixel
// column), and the limits of functions 7 and 8 are on that scale too.
//
// The graphics cursor is drawn into video memory in mode 13h only, from its screen mask (ANDed:
// a clear bit makes the pixel 0) and cursor mask (XORed with colour 0Fh, white in the default
// palette). The pixels under it are saved and put back when it is hidden or moves, so with the
// pointer hidden video memory holds exactly what the program drew. In any other mode the driver
// tracks the pointer and draws nothing.
//
// The event handler that function 0Ch installs is a `void (*)(cpu_registers &)` given as its host
// address in EDX. The IRQ handler calls it at interrupt time with AX the condition bits (0 moved,
// 1/2 left pressed/released, 3/4 right, 5/6 middle), BX the buttons, CX x and DX y, when one of
// the conditions is in the mask of CX.
//
// The IRQ handler and int 33h calls both change the driver's state and the cursor; a call runs
// with interrupts disabled, so the two never overlap.
#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <optional>

#include "bios.h"
#include "bus.h"
#include "clock.h"
#include "cpu.h"
#include "devices/mouse.h"
#include "devices/vga.h"
#include "machine.h"
#include "mouse_driver.h"

namespace virtual_pc {
namespace {

using event_handler = void (*)(cpu_registers &);

constexpr int scale_width = 640, scale_height = 200;
constexpr uint16_t driver_present = 0xFFFF;
constexpr uint16_t buttons_reported = 3;
constexpr int first_irq_vector = 0x08;
constexpr uint16_t pic_mask_port = 0x21;

constexpr int cursor_size = 16;
constexpr int cursor_mode = 0x13;
constexpr uint32_t cursor_mode_memory = 0xA0000;
constexpr int cursor_mode_width = 320, cursor_mode_height = 200;
constexpr uint8_t cursor_xor_colour = 0x0F;

struct cursor_shape {
    std::array<uint16_t, 2 * cursor_size> masks{}; // 16 screen-mask rows, 16 cursor-mask rows
    int hot_x = 0;
    int hot_y = 0;
};

// An arrow ten rows high, its tip the hot spot: a white body in a black outline.
constexpr cursor_shape default_arrow() {
    cursor_shape arrow;
    for (int row = 0; row < cursor_size; ++row) {
        const bool in_arrow = row < 10;
        const unsigned outline = in_arrow ? (0xFFFFu << (15 - row)) & 0xFFFF : 0;
        const unsigned body = in_arrow ? 0x7FFFu & ~((1u << (16 - row)) - 1) : 0;
        arrow.masks[row] = uint16_t(~outline);
        arrow.masks[cursor_size + row] = uint16_t(body);
    }
    return arrow;
}

struct driver_state {
    int x = scale_width / 2;
    int y = scale_height / 2;
    uint8_t buttons = 0;
    int min_x = 0, max_x = scale_width - 1;
    int min_y = 0, max_y = scale_height - 1;
    int visibility = -1; // shown at 0: each hide takes one away, each show gives one back
    cursor_shape shape = default_arrow();
    uint16_t event_mask = 0;
    event_handler handler = nullptr;
};

// The cursor as it stands in video memory, with the pixels it covers.
struct drawn_cursor {
    bool drawn = false;
    int left = 0;
    int top = 0;
    std::array<uint8_t, cursor_size * cursor_size> under{};
};

driver_state state;
drawn_cursor cursor;

// Disables interrupts for an int 33h call unless they already are (or it runs in a handler).
class interrupts_held_off {
  public:
    interrupts_held_off() : disabled_here_(!interrupts_disabled_here() && !in_interrupt()) {
        if (disabled_here_) interrupts_disable();
    }
    ~interrupts_held_off() {
        if (disabled_here_) interrupts_enable();
    }
    interrupts_held_off(const interrupts_held_off &) = delete;
    interrupts_held_off &operator=(const interrupts_held_off &) = delete;

  private:
    bool disabled_here_;
};

int16_t signed_word(uintptr_t reg) {
    return int16_t(reg & 0xFFFF);
}

// The rows and columns of a 16x16 cursor at (left, top) that lie on the mode 13h screen.
struct cursor_area {
    int first_row, last_row, first_column, last_column;
};
cursor_area visible_part(int left, int top) {
    return {std::max(0, -top), std::min(cursor_size, cursor_mode_height - top) - 1,
            std::max(0, -left), std::min(cursor_size, cursor_mode_width - left) - 1};
}

bool cursor_mode_set() {
    std::lock_guard lock(device_lock());
    return vga().mode().number == cursor_mode;
}

uint8_t cursor_pixel(uint8_t under, int row, int column) {
    const unsigned bit = 0x8000u >> column;
    uint8_t pixel = state.shape.masks[row] & bit ? under : 0;
    if (state.shape.masks[cursor_size + row] & bit) pixel ^= cursor_xor_colour;
    return pixel;
}

// Video memory is the program's too, written without a lock as on a PC, where the cursor is
// drawn by interrupt-time code as well: these accesses are volatile and ThreadSanitizer is told
// to ignore them, as for the display's scan-out.
__attribute__((no_sanitize("thread"))) void draw_cursor() {
    if (!cursor_mode_set()) return;
    cursor.left = state.x / 2 - state.shape.hot_x;
    cursor.top = state.y - state.shape.hot_y;
    volatile uint8_t *screen = linear(cursor_mode_memory);
    const cursor_area area = visible_part(cursor.left, cursor.top);
    for (int row = area.first_row; row <= area.last_row; ++row) {
        for (int column = area.first_column; column <= area.last_column; ++column) {
            const int offset = (cursor.top + row) * cursor_mode_width + cursor.left + column;
            const uint8_t under = screen[offset];
            cursor.under[row * cursor_size + column] = under;
            screen[offset] = cursor_pixel(under, row, column);
        }
    }
    cursor.drawn = true;
}

__attribute__((no_sanitize("thread"))) void erase_cursor() {
    if (!cursor.drawn) return;
    cursor.drawn = false;
    // After a mode set the pixels it covered are gone, and the window may show another mode's
    // memory: nothing to put back.
    if (!cursor_mode_set()) return;
    volatile uint8_t *screen = linear(cursor_mode_memory);
    const cursor_area area = visible_part(cursor.left, cursor.top);
    for (int row = area.first_row; row <= area.last_row; ++row) {
        for (int column = area.first_column; column <= area.last_column; ++column) {
            const int offset = (cursor.top + row) * cursor_mode_width + cursor.left + column;
            screen[offset] = cursor.under[row * cursor_size + column];
        }
    }
}

void redraw_cursor() {
    if (state.visibility < 0) return;
    erase_cursor();
    draw_cursor();
}

void move_pointer(int x, int y) {
    state.x = std::clamp(x, state.min_x, state.max_x);
    state.y = std::clamp(y, state.min_y, state.max_y);
    redraw_cursor();
}

// ---------------------------------------------------------------------------------------------
// The IRQ handler

uint16_t conditions_of(const driver_state &before, const driver_state &after) {
    uint16_t conditions = before.x != after.x || before.y != after.y ? 1 : 0;
    for (int button = 0; button < 3; ++button) {
        const unsigned bit = 1u << button;
        if ((before.buttons & bit) == (after.buttons & bit)) continue;
        const bool pressed = after.buttons & bit;
        conditions |= uint16_t(1u << (1 + 2 * button + (pressed ? 0 : 1)));
    }
    return conditions;
}

void call_event_handler(uint16_t conditions) {
    if (!state.handler || !(conditions & state.event_mask)) return;
    cpu_registers regs;
    regs.eax = conditions;
    regs.ebx = state.buttons;
    regs.ecx = uint16_t(state.x);
    regs.edx = uint16_t(state.y);
    state.handler(regs);
}

void take_report(const mouse_report &report) {
    const driver_state before = state;
    state.buttons = report.buttons;
    move_pointer(report.x, report.y);
    call_event_handler(conditions_of(before, state));
}

std::optional<mouse_report> next_report() {
    std::lock_guard lock(device_lock());
    return mouse_device().take_report();
}

void mouse_interrupt() {
    while (auto report = next_report()) take_report(*report);
    send_end_of_interrupt();
}

// ---------------------------------------------------------------------------------------------
// int 33h

void reset(cpu_registers &regs) {
    erase_cursor();
    const uint8_t buttons = state.buttons;
    state = driver_state{};
    state.buttons = buttons;
    set_low_word(regs.eax, driver_present);
    set_low_word(regs.ebx, buttons_reported);
}

void show() {
    if (state.visibility < 0 && ++state.visibility == 0) draw_cursor();
}

void hide() {
    if (state.visibility-- == 0) erase_cursor();
}

// A status call takes the driver a moment, as a port read does, so that a loop polling it sees
// time pass on the virtual clock. Programs wait on it: it is a poll, which changes only when the
// mouse's report comes in.
void report_status(cpu_registers &regs) {
    polled(poll_sources::mouse_status, [&] {
        interrupts_held_off quiet;
        charge_port_read();
        set_low_word(regs.ebx, state.buttons);
        set_low_word(regs.ecx, uint16_t(state.x));
        set_low_word(regs.edx, uint16_t(state.y));
        const auto position = uint32_t(uint16_t(state.x)) | uint32_t(uint8_t(state.y)) << 16;
        return poll_answer{position | uint32_t(state.buttons) << 24, UINT64_MAX};
    });
}

void set_limits(int &minimum, int &maximum, const cpu_registers &regs) {
    const int16_t first = signed_word(regs.ecx), second = signed_word(regs.edx);
    minimum = std::min(first, second);
    maximum = std::max(first, second);
    move_pointer(state.x, state.y);
}

void set_shape(const cpu_registers &regs) {
    const auto *masks = reinterpret_cast<const uint16_t *>(regs.edx);
    if (!masks) return;
    std::memcpy(state.shape.masks.data(), masks, sizeof state.shape.masks);
    state.shape.hot_x = signed_word(regs.ebx);
    state.shape.hot_y = signed_word(regs.ecx);
    redraw_cursor();
}

void mouse_service(cpu_registers &regs) {
    regs.cflag = 0;
    // The status holds interrupts off only while it reads, so that a wait for the next report
    // lets the report in.
    if ((regs.eax & 0xFFFF) == 0x03) return report_status(regs);
    interrupts_held_off quiet;
    switch (regs.eax & 0xFFFF) {
    case 0x00:
        return reset(regs);
    case 0x01:
        return show();
    case 0x02:
        return hide();
    case 0x04:
        return move_pointer(signed_word(regs.ecx), signed_word(regs.edx));
    case 0x07:
        return set_limits(state.min_x, state.max_x, regs);
    case 0x08:
        return set_limits(state.min_y, state.max_y, regs);
    case 0x09:
        return set_shape(regs);
    case 0x0C:
        state.event_mask = uint16_t(regs.ecx);
        state.handler = reinterpret_cast<event_handler>(regs.edx);
        return;
    default:
        // 0Fh (mickeys per 8 pixels), 13h (double-speed threshold) and the rest: the host's
        // pointer arrives as positions, not motion counts, so there is nothing to scale.
        return;
    }
}

} // namespace

void install_mouse_driver() {
    provide_service(0x33, mouse_service);
    set_vector(first_irq_vector + mouse_irq, {mouse_interrupt, bios_selector});
    port_out(pic_mask_port, uint8_t(port_in(pic_mask_port) & ~(1u << mouse_irq)));
}

void set_mouse_driver_installed(bool installed) {
    boot();
    provide_service(0x33, installed ? mouse_service : nullptr);
}

} // namespace virtual_pc
