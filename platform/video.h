// The video side of the virtual PC: the VGA card, the video BIOS (int 10h) and the text console
// that printf and scanf use. install_video is called once at boot, after the machine memory,
// the port decoder and the keyboard BIOS exist.
#pragma once

#include <cstdint>

#include "runtime.h"

namespace virtual_pc {

void install_video();

// The video BIOS's part of install_video: places the ROM character set, provides int 10h and
// sets mode 03h.
void install_video_bios();

// The 80x25 colour text screen: cell (column, row) is the code byte at
// text_screen_address + row * 160 + column * 2 and its attribute byte after it.
constexpr uint32_t text_screen_address = 0xB8000;
constexpr int text_columns = 80;
constexpr int text_rows = 25;
constexpr uint8_t normal_attribute = 0x07;
// The BIOS cursor of page 0 in the BIOS data area: column byte, then row byte.
constexpr uint32_t bios_cursor_address = 0x450;

struct text_position {
    int column = 0;
    int row = 0;
};

// Sets a video mode as int 10h AH=00h (or VBE 4F02h) does: false, with nothing changed, for a
// mode the card does not have. Video memory is cleared unless `clear_memory` is false.
bool set_video_mode(int number, bool clear_memory = true);

// The VESA BIOS, int 10h AH=4Fh (bios/vesa_bios.cpp): the controller and mode information in
// its ROM at C0000h, and the functions the toolkit calls. install_vesa_bios places the ROM data.
void install_vesa_bios();
void vesa_bios_service(cpu_registers &regs);

// The BIOS cursor, shared by int 10h, the console and anything that reads the BIOS data area.
text_position bios_cursor();
void set_bios_cursor(text_position position);

// Teletype output at the BIOS cursor, as int 10h AH=0Eh: CR, LF, backspace and bell act, every
// other code is drawn; the cursor advances, wraps and scrolls the screen at the bottom. The
// text screen is written in every mode. A negative attribute keeps the cell's own attribute.
void teletype_output(uint8_t character, int attribute = -1);

// Blanks the whole text screen with the attribute and homes the cursor.
void clear_text_screen(uint8_t attribute);

// The display (display.cpp) shows each frame as the card stood when that frame's retrace began:
// this takes that picture (mode, palette, registers and the bytes it shows) unless it is taken
// already for the current frame and mode. A read of the input status register calls it before
// the program can see the retrace begin, the front end when it wakes for a frame, and whatever
// lets a program draw its next picture at a frame's start calls it first. Cheap when the picture
// is taken already; takes the device lock.
void capture_frame_if_due();

} // namespace virtual_pc
