// The VESA BIOS (VBE 2.0): int 10h AH=4Fh, function in AL, reached as a real-mode interrupt (DPMI
// 0300h), so ES:DI are a real-mode segment and offset. It provides the controller information
// (4F00h), the mode information (4F01h), the mode set (4F02h), window A's position (4F05h), the
// logical line length in pixels (4F06h) and the display start (4F07h). Success is AX = 004Fh;
// a refused request gives 014Fh (failed) or 034Fh (not in the current mode), and a function or
// subfunction it does not provide leaves AX as it was (AL is then not 4Fh).
//
// The window is 64 KiB at A000h with a granularity of 64 KiB, so a window position counts whole
// windows. The DAC stays 6 bits wide. The OEM string and the mode list live in the video ROM at
// C000h; a caller that asks for VBE 2.0 information ("VBE2" in the block) also gets the vendor,
// product and revision strings in the block's OEM data area.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "bus.h"
#include "cpu.h"
#include "devices/vga.h"
#include "machine.h"
#include "video.h"

namespace virtual_pc {
namespace {

constexpr uint16_t vbe_success = 0x004F;
constexpr uint16_t vbe_failed = 0x014F;
constexpr uint16_t vbe_invalid_in_mode = 0x034F;

constexpr uint16_t vbe_version = 0x0200;
constexpr uint16_t oem_software_revision = 0x0100;
constexpr uint16_t rom_segment = 0xC000;
constexpr uint16_t oem_string_offset = 0x0100;
constexpr uint16_t mode_list_offset = 0x0140;
constexpr const char *oem_string = "ZBK Virtual SVGA";
constexpr const char *oem_vendor = "ZBK";
constexpr const char *oem_product = "Virtual SVGA";
constexpr const char *oem_revision = "1.0";

constexpr size_t info_block_size = 256;
constexpr size_t oem_data_offset = 0x100;
constexpr uint16_t window_kilobytes = window_size / 1024;
constexpr uint16_t window_segment = window_address / 16;

// Mode attributes: supported, extended information present, colour, graphics; no linear frame
// buffer. Window A: present, readable, writable.
constexpr uint16_t mode_attributes = 0x001B;
constexpr uint8_t window_a_attributes = 0x07;
constexpr uint8_t packed_pixel_model = 0x04, direct_colour_model = 0x06;

// Mode-set request bits: a linear frame buffer (not offered) and "keep video memory".
constexpr uint16_t linear_frame_buffer_bit = 0x4000, keep_memory_bit = 0x8000;
constexpr uint16_t mode_number_bits = 0x01FF;

std::atomic<bool> vesa_present{true};

void put_word(uint8_t *at, uint32_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void put_far_pointer(uint8_t *at, uint16_t segment, uint16_t offset) {
    put_word(at, offset);
    put_word(at + 2, segment);
}

uint16_t low_word(uintptr_t value) {
    return uint16_t(value & 0xFFFF);
}

void answer(cpu_registers &regs, uint16_t status) {
    set_low_word(regs.eax, status);
}

// The caller's buffer at ES:DI.
uint8_t *caller_buffer(const cpu_registers &regs) {
    return linear(uint32_t(regs.es) * 16 + low_word(regs.edi));
}

const video_mode_layout *find_vesa_mode(int number) {
    const video_mode_layout *layout = find_video_mode(number);
    return layout && layout->vesa ? layout : nullptr;
}

// The current mode when it is a VESA mode (device lock held).
const video_mode_layout *current_vesa_mode() {
    const video_mode_layout &mode = vga().mode();
    return mode.vesa ? &mode : nullptr;
}

void controller_information(cpu_registers &regs) {
    uint8_t *info = caller_buffer(regs);
    const bool extended = std::memcmp(info, "VBE2", 4) == 0;
    std::memset(info, 0, extended ? 2 * info_block_size : info_block_size);
    std::memcpy(info, "VESA", 4);
    put_word(info + 0x04, vbe_version);
    put_far_pointer(info + 0x06, rom_segment, oem_string_offset);
    // Capabilities (0Ah) stay 0: the DAC is 6 bits wide and cannot be switched.
    put_far_pointer(info + 0x0E, rom_segment, mode_list_offset);
    put_word(info + 0x12, video_memory_size / 0x10000);
    if (extended) {
        put_word(info + 0x14, oem_software_revision);
        const struct {
            size_t field;
            const char *text;
        } strings[] = {{0x16, oem_vendor}, {0x1A, oem_product}, {0x1E, oem_revision}};
        size_t at = oem_data_offset;
        for (const auto &string : strings) {
            std::strcpy(reinterpret_cast<char *>(info + at), string.text);
            put_far_pointer(info + string.field, regs.es, uint16_t(low_word(regs.edi) + at));
            at += std::strlen(string.text) + 1;
        }
    }
    answer(regs, vbe_success);
}

void put_colour_fields(uint8_t *info, int bits_per_pixel) {
    const direct_colour_layout fields = direct_colour_fields(bits_per_pixel);
    size_t at = 0x1F;
    for (const colour_field &field : {fields.red, fields.green, fields.blue, fields.reserved}) {
        info[at++] = uint8_t(field.size);
        info[at++] = uint8_t(field.position);
    }
}

void mode_information(cpu_registers &regs) {
    const video_mode_layout *mode = find_vesa_mode(low_word(regs.ecx));
    if (!mode) return answer(regs, vbe_failed);
    uint8_t *info = caller_buffer(regs);
    std::memset(info, 0, info_block_size);
    const uint32_t line_bytes = uint32_t(mode->width * bytes_per_pixel(*mode));
    put_word(info + 0x00, mode_attributes);
    info[0x02] = window_a_attributes;
    put_word(info + 0x04, window_kilobytes); // granularity
    put_word(info + 0x06, window_kilobytes); // size
    put_word(info + 0x08, window_segment);
    put_word(info + 0x10, line_bytes);
    put_word(info + 0x12, uint32_t(mode->width));
    put_word(info + 0x14, uint32_t(mode->height));
    info[0x16] = 8;  // character cell width
    info[0x17] = 16; // and height
    info[0x18] = 1;  // memory planes
    info[0x19] = uint8_t(mode->bits_per_pixel);
    info[0x1A] = 1; // scan-line banks
    const bool direct = mode->kind == picture_kind::direct;
    info[0x1B] = direct ? direct_colour_model : packed_pixel_model;
    info[0x1D] = uint8_t(video_memory_size / (line_bytes * uint32_t(mode->height)) - 1);
    info[0x1E] = 1;
    if (direct) put_colour_fields(info, mode->bits_per_pixel);
    answer(regs, vbe_success);
}

void set_mode(cpu_registers &regs) {
    const uint16_t request = low_word(regs.ebx);
    const int number = request & mode_number_bits;
    const video_mode_layout *mode = find_video_mode(number);
    const bool offered = mode && (number < 0x100 || mode->vesa);
    if (!offered || (request & linear_frame_buffer_bit)) return answer(regs, vbe_failed);
    set_video_mode(number, !(request & keep_memory_bit));
    answer(regs, vbe_success);
}

void window_control(cpu_registers &regs) {
    if (((regs.ebx >> 8) & 0xFF) != 0) return;                   // only "set the position"
    if ((regs.ebx & 0xFF) != 0) return answer(regs, vbe_failed); // there is no window B
    const int bank = int16_t(low_word(regs.edx));
    const interrupts_held_off held_off;
    std::lock_guard lock(device_lock());
    if (!current_vesa_mode()) return answer(regs, vbe_invalid_in_mode);
    answer(regs, vga().select_bank(bank) ? vbe_success : vbe_failed);
}

void logical_line_length(cpu_registers &regs) {
    if ((regs.ebx & 0xFF) != 0) return; // only "set in pixels"
    std::lock_guard lock(device_lock());
    const video_mode_layout *mode = current_vesa_mode();
    if (!mode) return answer(regs, vbe_invalid_in_mode);
    const uint32_t pixels = low_word(regs.ecx);
    const uint32_t bytes = pixels * uint32_t(bytes_per_pixel(*mode));
    if (pixels < uint32_t(mode->width) || bytes > 0xFFFF || !vga().set_line_bytes(bytes))
        return answer(regs, vbe_failed);
    set_low_word(regs.ebx, uint16_t(bytes));
    set_low_word(regs.ecx, uint16_t(pixels));
    set_low_word(regs.edx, uint16_t(std::min<uint32_t>(video_memory_size / bytes, 0xFFFF)));
    answer(regs, vbe_success);
}

void display_start(cpu_registers &regs) {
    const uint8_t subfunction = regs.ebx & 0xFF;
    if (subfunction != 0x00 && subfunction != 0x80) return; // only "set"
    std::lock_guard lock(device_lock());
    const video_mode_layout *mode = current_vesa_mode();
    if (!mode) return answer(regs, vbe_invalid_in_mode);
    const uint32_t offset = low_word(regs.edx) * vga().line_bytes() +
                            low_word(regs.ecx) * uint32_t(bytes_per_pixel(*mode));
    answer(regs, vga().set_display_start(offset) ? vbe_success : vbe_failed);
}

} // namespace

void set_vesa_bios_present(bool present) {
    vesa_present.store(present, std::memory_order_relaxed);
}

void install_vesa_bios() {
    std::strcpy(reinterpret_cast<char *>(linear(rom_segment * 16u + oem_string_offset)),
                oem_string);
    uint8_t *list = linear(rom_segment * 16u + mode_list_offset);
    for (const video_mode_layout *mode = video_modes_begin(); mode != video_modes_end(); ++mode) {
        if (!mode->vesa) continue;
        put_word(list, uint32_t(mode->number));
        list += 2;
    }
    put_word(list, 0xFFFF);
}

void vesa_bios_service(cpu_registers &regs) {
    if (!vesa_present.load(std::memory_order_relaxed)) return;
    switch (regs.eax & 0xFF) {
    case 0x00:
        return controller_information(regs);
    case 0x01:
        return mode_information(regs);
    case 0x02:
        return set_mode(regs);
    case 0x05:
        return window_control(regs);
    case 0x06:
        return logical_line_length(regs);
    case 0x07:
        return display_start(regs);
    default:
        return;
    }
}

} // namespace virtual_pc
