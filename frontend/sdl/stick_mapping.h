// How the host's game controllers, joysticks and keypad become the game port's two sticks: the
// rules, kept apart from SDL's devices so that they can be tested without one.
#pragma once

#include <SDL_scancode.h>

#include <bitset>
#include <optional>

namespace frontend {

// A host axis on SDL's scale (-32768 to 32767) as a stick position from -1 to 1.
double stick_position_of_axis(int value);

// The game-port button that button `host_button` (0-3) of the `device`-th plugged-in host
// device (0 or 1) presses. The first device's four buttons are stick A's two and then stick B's
// two, as on a four-button stick; the second device drives stick B and its first two buttons are
// stick B's. Nothing for other buttons.
struct port_button {
    int stick = 0;  // virtual_pc::sticks
    int button = 0; // 0 or 1
    friend bool operator==(const port_button &, const port_button &) = default;
};
std::optional<port_button> port_button_of(int device, int host_button);
constexpr int host_buttons_used = 4;

// Stick A on the numeric keypad: 8, 2, 4 and 6 push it up, down, left and right, 7, 9, 1 and 3
// diagonally, for as long as they are held (it springs back to the centre); 0 and the decimal
// point are its buttons.
class keypad_stick {
  public:
    // Takes a key going down or up; false when the key is not one of the stick's.
    bool key(SDL_Scancode host_key, bool down);
    void release_all() { held_.reset(); }
    double x() const;
    double y() const;
    bool button(int n) const;

  private:
    std::bitset<SDL_NUM_SCANCODES> held_;
};

} // namespace frontend
