// The virtual PC seen from outside: by the front ends, which show its screen, play its speaker
// and feed its keyboard, and by tests, which run it on a virtual clock. The toolkit and the
// example programs never include this header; they use runtime.h only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clock.h" // pit_input_hz, the rate of the clock below

namespace virtual_pc {

// Selects the virtual clock: no delivery thread; time advances only through advance_clock and by
// a small fixed cost per port read, and due interrupts run synchronously at those points. Must be
// called before the machine's first use (tests call it first thing).
void use_virtual_clock();
bool uses_virtual_clock();

// PIT input counts since boot.
uint64_t clock_counts();

// Virtual clock only: lets `counts` pass, running every interrupt that falls due on the way.
void advance_clock(uint64_t counts);

// Host tools that run the toolkit (the generator, tests, benchmarks, fuzz targets) name their
// own files by host paths: while this is on, a name that starts with '/' opens that host file as
// it stands. Programs never turn it on, so every name they open stays on their DOS drives.
void use_host_paths(bool on);

// The display combination code that int 10h AX=1A00h reports (08h, VGA with a colour display, by
// default). A test sets 07h or 00h to see a program's "no VGA" path.
void set_display_combination(uint8_t code);

// The bus the BIOS reports through int 15h AH=C0h: ISA (the default), Micro Channel (whose COM3
// and COM4 sit at 3220h and 3228h on IRQ 3), or a BIOS without the service. Before first use.
enum class system_bus { isa, micro_channel, unreported };
void set_system_bus(system_bus bus);

// The serial ports' UARTs are 16550s with FIFOs unless this is called before first use, or the
// setting ZBK_UART is 8250.
void use_8250_uarts();

// What COM1's cable leads to. A real-time run takes it from the settings (serial_line.h); a test
// on the virtual clock attaches its own. Null detaches it. The peer must outlive the machine's
// use of it.
class serial_peer;
void attach_serial_peer(serial_peer *peer);

// The host keyboard: a key went down or up. `scan_code` is the set-1 make code; `extended` keys
// arrive with the E0h prefix (grey arrows, right Ctrl...). Held keys repeat at the typematic
// rate until released. Pause is the extended 45h: it sends E1 1D 45 E1 9D C5 when pressed.
void key_down(uint8_t scan_code, bool extended = false);
void key_up(uint8_t scan_code, bool extended = false);

// A key press and release for a character that a front end types (letters, digits,
// punctuation, Enter, Esc, Backspace, Tab, space). False when the character has no key.
bool type_character(char character);

// The key that types `character`, and whether Shift is held with it.
struct character_key {
    uint8_t scan_code = 0;
    bool shifted = false;
};
std::optional<character_key> key_for_character(char character);

// The host mouse, on the mouse driver's scale in every video mode: x 0-639 (twice the pixel
// column of mode 13h), y 0-199; positions beyond it are held at its edge. Buttons are numbered
// as in the driver's button bits.
namespace mouse_buttons {
constexpr int left = 0, right = 1, middle = 2;
}
void mouse_move_to(int x, int y);
void mouse_button_down(int button);
void mouse_button_up(int button);
// Whether the PC has taken every change of the host mouse: the mouse driver's interrupt has taken
// their reports and ended (having moved its pointer), or nothing takes them (IRQ 2 masked).
bool mouse_changes_taken();

// Takes int 33h away (a PC without a mouse driver: the reset call then answers AX = 0) or gives
// it back.
void set_mouse_driver_installed(bool installed);

// Takes the VESA BIOS away (a PC whose video BIOS has no VBE: every int 10h AH=4Fh call leaves
// AX as it was) or gives it back. ZBK_VESA=none starts the machine without it.
void set_vesa_bios_present(bool present);

// The game port's sticks, A (0) and B (1), as the host drives them. A stick plugged in has both
// axes unless one is left out (an axis with nothing connected never ends its timing). Positions
// run from -1 (left, up) through 0 (rest) to 1 (right, down) and are held in that range; a
// position given to a stick that is not plugged in is kept for when it is. Each stick has
// buttons 0 and 1, which read as pressed whether or not the stick is plugged in (a four-button
// stick uses stick B's).
namespace sticks {
constexpr int a = 0, b = 1;
}
void stick_plug(int stick, bool x_axis = true, bool y_axis = true);
void stick_unplug(int stick);
void stick_move_to(int stick, double x, double y);
void stick_button_down(int stick, int button);
void stick_button_up(int stick, int button);

// Takes the game port away (port 201h then reads FFh, as on a PC without one) or gives it back.
void set_game_port_installed(bool installed);

// What the card scans out now: RGB, 3 bytes a pixel, 8 bits a component, at the mode's own
// resolution (320x200 in mode 13h, 640x480 in VESA mode 101h...; 720x400 for 80x25 text with
// 9x16 character cells). Graphics modes show video memory from the display start, one logical
// line after another.
struct screen_image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};
screen_image scan_out();
// What the display shows in the current frame: the picture as the card stood when the frame's
// retrace began (or at an equivalent moment: before the program could see the retrace begin).
// The front ends show this.
screen_image shown_frame();

// The 80x25 text screen as 25 lines of text (trailing blanks removed), and the video mode.
std::string text_screen_dump();
int video_mode();

// Everything the program has written to the console since boot, as text (for a script that
// waits for a message).
std::string console_transcript();

// The speaker's tone in hertz, 0 when silent: timer channel 2's square wave while port 61h
// has its gate and speaker bits set (sound() and nosound() program the same). With the
// environment variable ZBK_SPEAKER_LOG set, every change is also written to standard error as
// "speaker: 600 Hz" or "speaker: off".
unsigned speaker_frequency();

// Ends the program from outside (window closed, script quit): flushes the host's standard
// streams and ends the process with `code`.
[[noreturn]] void end_program(int code);

// A front end: started when the machine boots (in real-time mode), stopped when the program
// ends with `exit_code`. It runs on its own thread.
class front_end {
  public:
    virtual ~front_end() = default;
    virtual void start() = 0;
    virtual void stop(int exit_code) = 0;
};

// Front ends register themselves by name ("sdl", "headless"); boot picks one by the
// environment variable ZBK_FRONTEND, or "sdl" where a display exists and "headless" otherwise.
// "none" runs the program with no front end; a name nobody registered ends it with exit code 2.
using front_end_factory = std::unique_ptr<front_end> (*)();
void register_front_end(const std::string &name, front_end_factory factory);

} // namespace virtual_pc
