// The video BIOS: int 10h mode set and query, display combination, cursor and teletype output,
// the default 256-colour palette a mode set loads, and the 8x8 ROM character set.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "bus.h"
#include "cpu.h"
#include "devices/vga.h"
#include "fonts/font_data.h"
#include "machine.h"
#include "video.h"

namespace virtual_pc {
namespace {

constexpr uint32_t rom_font_address = 0xFFA6E;
constexpr int text_row_bytes = text_columns * 2;
constexpr uint16_t cursor_shape = 0x0607; // underline: scan lines 6-7 of an 8-line cell

std::atomic<uint8_t> display_combination_code{0x08};

uint8_t low_byte(uintptr_t value) {
    return value & 0xFF;
}
uint8_t high_byte(uintptr_t value) {
    return (value >> 8) & 0xFF;
}
void set_low_byte(uintptr_t &value, uint8_t byte) {
    value = (value & ~uintptr_t{0xFF}) | byte;
}
void set_high_byte(uintptr_t &value, uint8_t byte) {
    value = (value & ~uintptr_t{0xFF00}) | (uintptr_t{byte} << 8);
}
void set_word(uintptr_t &value, uint16_t word) {
    value = (value & ~uintptr_t{0xFFFF}) | word;
}

// Hue h of 24 around the colour wheel blue, magenta, red, yellow, green, cyan, with components
// between `low` and `high`.
dac_colour hue_colour(int hue, int low, int high) {
    const int step = ((high - low) * (hue % 4) + 2) / 4;
    const auto rising = static_cast<uint8_t>(low + step);
    const auto falling = static_cast<uint8_t>(high - step);
    const auto lo = static_cast<uint8_t>(low);
    const auto hi = static_cast<uint8_t>(high);
    switch (hue / 4) {
    case 0:
        return {rising, lo, hi};
    case 1:
        return {hi, lo, falling};
    case 2:
        return {hi, rising, lo};
    case 3:
        return {falling, hi, lo};
    case 4:
        return {lo, hi, rising};
    default:
        return {lo, falling, hi};
    }
}

// The default palette: the 16 EGA colours, a 16-step grey ramp, then 24 hues at three
// saturations for each of three intensities, and 8 black entries.
dac_palette default_palette() {
    dac_palette palette{};
    for (int i = 0; i < 16; ++i) palette[i] = ega_colour(i);
    for (int i = 0; i < 16; ++i) {
        const auto grey = static_cast<uint8_t>((i * 63 + 7) / 15);
        palette[16 + i] = {grey, grey, grey};
    }
    int index = 32;
    for (int high : {63, 28, 16}) {
        for (int low : {0, high / 2, high * 5 / 7}) {
            for (int hue = 0; hue < 24; ++hue) palette[index++] = hue_colour(hue, low, high);
        }
    }
    return palette;
}

uint8_t *text_cell(text_position position) {
    return linear(text_screen_address + position.row * text_row_bytes + position.column * 2);
}

void blank_cells(uint8_t *cell, int count, uint8_t attribute) {
    for (int i = 0; i < count; ++i) {
        cell[2 * i] = ' ';
        cell[2 * i + 1] = attribute;
    }
}

void scroll_text_up() {
    uint8_t *screen = linear(text_screen_address);
    std::memmove(screen, screen + text_row_bytes, (text_rows - 1) * text_row_bytes);
    blank_cells(screen + (text_rows - 1) * text_row_bytes, text_columns, normal_attribute);
}

text_position line_feed(text_position position) {
    if (position.row + 1 < text_rows) {
        ++position.row;
    } else {
        scroll_text_up();
    }
    return position;
}

text_position next_cell(text_position position) {
    if (++position.column < text_columns) return position;
    position.column = 0;
    return line_feed(position);
}

void clear_video_memory(const video_mode_layout &layout) {
    if (layout.kind == picture_kind::text) {
        clear_text_screen(normal_attribute);
    } else {
        {
            std::lock_guard lock(device_lock());
            vga().clear_video_memory();
        }
        set_bios_cursor({});
    }
}

void report_cursor(cpu_registers &regs) {
    const text_position cursor = bios_cursor();
    set_high_byte(regs.edx, static_cast<uint8_t>(cursor.row));
    set_low_byte(regs.edx, static_cast<uint8_t>(cursor.column));
    set_word(regs.ecx, cursor_shape);
}

void report_mode(cpu_registers &regs) {
    std::lock_guard lock(device_lock());
    const video_mode_layout &layout = vga().mode();
    set_low_byte(regs.eax, static_cast<uint8_t>(layout.number));
    set_high_byte(regs.eax, static_cast<uint8_t>(layout.columns));
    set_high_byte(regs.ebx, 0); // active page
}

void report_display_combination(cpu_registers &regs) {
    set_low_byte(regs.eax, 0x1A); // function supported
    set_low_byte(regs.ebx, display_combination_code.load(std::memory_order_relaxed));
    set_high_byte(regs.ebx, 0); // no second display
}

// As a BIOS does it: through the attribute controller's ports, the flip-flop reset first.
void set_text_blinking(bool blink) {
    port_in(0x3DA);
    port_out(0x3C0, 0x30); // register 10h, the palette left enabled
    const uint8_t mode = port_in(0x3C1);
    port_out(0x3C0, blink ? mode | 0x08 : mode & ~0x08);
}

void video_bios_service(cpu_registers &regs) {
    switch (high_byte(regs.eax)) {
    case 0x00:
        set_video_mode(low_byte(regs.eax));
        break;
    case 0x02:
        // Only page 0 exists.
        if (high_byte(regs.ebx) == 0) set_bios_cursor({low_byte(regs.edx), high_byte(regs.edx)});
        break;
    case 0x03:
        report_cursor(regs);
        break;
    case 0x0E:
        teletype_output(low_byte(regs.eax));
        break;
    case 0x0F:
        report_mode(regs);
        break;
    case 0x10:
        // AX=1003h: BL=1 attribute bit 7 blinks, BL=0 it gives the bright backgrounds.
        if (low_byte(regs.eax) == 0x03) set_text_blinking(low_byte(regs.ebx) != 0);
        break;
    case 0x1A:
        if (low_byte(regs.eax) == 0x00) report_display_combination(regs);
        break;
    case 0x4F:
        vesa_bios_service(regs);
        break;
    default:
        break;
    }
}

} // namespace

void set_display_combination(uint8_t code) {
    display_combination_code.store(code, std::memory_order_relaxed);
}

bool set_video_mode(int number, bool clear_memory) {
    const video_mode_layout *layout = find_video_mode(number);
    if (layout == nullptr) return false;
    // An interrupt handler that draws (the mouse driver's cursor) sees the old mode or the new
    // one, never the window and the mode out of step.
    const interrupts_held_off held_off;
    {
        std::lock_guard lock(device_lock());
        vga().select_mode(*layout);
        vga().load_palette(default_palette());
    }
    if (clear_memory) clear_video_memory(*layout);
    return true;
}

text_position bios_cursor() {
    const uint8_t *cursor = linear(bios_cursor_address);
    return {cursor[0], cursor[1]};
}

void set_bios_cursor(text_position position) {
    uint8_t *cursor = linear(bios_cursor_address);
    cursor[0] = static_cast<uint8_t>(position.column);
    cursor[1] = static_cast<uint8_t>(position.row);
}

void teletype_output(uint8_t character, int attribute) {
    // A cursor placed off the screen through int 10h AH=02h writes at the nearest cell.
    text_position at = bios_cursor();
    at.column = std::min(at.column, text_columns - 1);
    at.row = std::min(at.row, text_rows - 1);
    switch (character) {
    case '\r':
        at.column = 0;
        break;
    case '\n':
        at = line_feed(at);
        break;
    case '\b':
        if (at.column > 0) --at.column;
        break;
    case '\a':
        break;
    default: {
        uint8_t *cell = text_cell(at);
        cell[0] = character;
        if (attribute >= 0) cell[1] = static_cast<uint8_t>(attribute);
        at = next_cell(at);
    }
    }
    set_bios_cursor(at);
}

void clear_text_screen(uint8_t attribute) {
    blank_cells(linear(text_screen_address), text_columns * text_rows, attribute);
    set_bios_cursor({});
}

void install_video_bios() {
    {
        std::lock_guard lock(device_lock());
        vga().attach_window(linear(window_address));
    }
    std::memcpy(linear(rom_font_address), rom_font_8x8, sizeof rom_font_8x8);
    install_vesa_bios();
    provide_service(0x10, video_bios_service);
    set_video_mode(0x03);
}

} // namespace virtual_pc
