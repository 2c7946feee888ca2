// The DOS services of int 21h (function in AH) that the toolkit's file selector and the
// run-time's directory routines use: current drive, the drive IOCTL, current directory, the
// disk transfer area and the directory search. Flat pointers travel in the host-pointer wide
// registers (DS:DX in EDX, DS:SI in ESI, ES:BX in EBX). Errors come back with the carry set and
// the DOS error code in AX.
#include <cstring>
#include <string>

#include "bus.h"
#include "cpu_throttle.h"
#include "dos_drives.h"
#include "dos_find.h"
#include "machine_parts.h"

namespace virtual_pc {
namespace {

constexpr uint16_t invalid_function = 0x01;
constexpr size_t directory_buffer_bytes = 64;
constexpr size_t default_area_bytes = 128;

uint8_t default_area[default_area_bytes];
uint8_t *transfer_area = default_area;

uint8_t high_byte(uintptr_t reg) {
    return uint8_t(reg >> 8);
}

void set_low_byte(uintptr_t &reg, uint8_t value) {
    reg = (reg & ~uintptr_t(0xFF)) | value;
}

void fail(cpu_registers &regs, uint16_t error) {
    set_low_word(regs.eax, error);
    regs.cflag = 1;
}

void finish(cpu_registers &regs, uint16_t error) {
    if (error) fail(regs, error);
}

// DL or BL as DOS numbers drives there: 0 the current drive, 1 = A:.
int drive_of(uintptr_t reg) {
    const int number = int(reg & 0xFF);
    return number == 0 ? current_drive() : number - 1;
}

std::string text_at(uintptr_t reg) {
    const char *text = reinterpret_cast<const char *>(reg);
    return text ? std::string(text) : std::string();
}

// 44h, subfunction 08h only: AX = 0 removable, 1 fixed.
void device_control(cpu_registers &regs) {
    if ((regs.eax & 0xFF) != 0x08) return fail(regs, invalid_function);
    const int drive = drive_of(regs.ebx);
    if (!drive_exists(drive)) return fail(regs, dos_errors::invalid_drive);
    set_low_word(regs.eax, drive_removable(drive) ? 0 : 1);
}

// 47h: the drive's current directory without drive and leading backslash, into DS:SI.
void get_current_directory(cpu_registers &regs) {
    const int drive = drive_of(regs.edx);
    char *buffer = reinterpret_cast<char *>(regs.esi);
    if (!buffer) return fail(regs, dos_errors::invalid_drive);
    if (const uint16_t error = check_drive_ready(drive)) return fail(regs, error);
    const std::string directory = current_directory(drive);
    if (directory.size() >= directory_buffer_bytes) return fail(regs, dos_errors::path_not_found);
    std::memcpy(buffer, directory.c_str(), directory.size() + 1);
}

// 3Bh: DS:DX names the new current directory of its drive.
void change_directory(cpu_registers &regs) {
    const dos_resolution target = resolve_dos_path(text_at(regs.edx));
    if (!target.location) return fail(regs, dos_errors::path_not_found);
    if (!std::filesystem::is_directory(target.location->host))
        return fail(regs, dos_errors::path_not_found);
    set_current_directory(*target.location);
}

void dos_service(cpu_registers &regs) {
    const host_work_scope disk_time;
    regs.cflag = 0;
    switch (high_byte(regs.eax)) {
    case 0x0E: // select drive DL (0 = A:); AL = the number of drive letters
        set_current_drive(int(regs.edx & 0xFF));
        return set_low_byte(regs.eax, uint8_t(drive_count));
    case 0x19: // AL = the current drive (0 = A:)
        return set_low_byte(regs.eax, uint8_t(current_drive()));
    case 0x1A:
        transfer_area = regs.edx ? reinterpret_cast<uint8_t *>(regs.edx) : default_area;
        return;
    case 0x2F:
        regs.ebx = reinterpret_cast<uintptr_t>(transfer_area);
        return;
    case 0x3B:
        return change_directory(regs);
    case 0x44:
        return device_control(regs);
    case 0x47:
        return get_current_directory(regs);
    case 0x4E:
        return finish(regs, find_first(text_at(regs.edx), uint16_t(regs.ecx), transfer_area));
    case 0x4F:
        return finish(regs, find_next(transfer_area));
    default:
        return fail(regs, invalid_function);
    }
}

} // namespace

void install_dos() {
    install_dos_drives();
    transfer_area = default_area;
    provide_service(0x21, dos_service);
}

} // namespace virtual_pc
