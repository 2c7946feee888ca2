/*
 * Turns host axes, buttons and keypad keys into stick positions and buttons by fixed rules,
 * without calling SDL. Axis values and button numbers go through plain functions that keep nothing
 * between calls. The keypad stick instead remembers which of its keys are down and works out
 * position and buttons from that set when asked, so key() has to see keys going up as well as
 * down.
 */
#include "stick_mapping.h"

#include <algorithm>
#include <array>

namespace frontend {
namespace {

struct keypad_key {
    SDL_Scancode host_key;
    int dx, dy;
};
constexpr std::array<keypad_key, 8> keypad_directions{{
    {SDL_SCANCODE_KP_8, 0, -1},
    {SDL_SCANCODE_KP_2, 0, 1},
    {SDL_SCANCODE_KP_4, -1, 0},
    {SDL_SCANCODE_KP_6, 1, 0},
    {SDL_SCANCODE_KP_7, -1, -1},
    {SDL_SCANCODE_KP_9, 1, -1},
    {SDL_SCANCODE_KP_1, -1, 1},
    {SDL_SCANCODE_KP_3, 1, 1},
}};
constexpr std::array<SDL_Scancode, 2> keypad_buttons{SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_PERIOD};

constexpr double full_axis = 32767;

// The sum of the held keys' pushes along one axis, no further than the end.
template <typename push_type>
double held_push(const std::bitset<SDL_NUM_SCANCODES> &held, push_type push) {
    // Opposite keys cancel out; 8 and 9 together sum to -2 on y, which the clamp brings back to
    // -1.
    int sum = 0;
    for (const keypad_key &k : keypad_directions)
        if (held.test(k.host_key)) sum += push(k);
    return std::clamp(sum, -1, 1);
}

} // namespace

double stick_position_of_axis(int value) {
    // -32768 / 32767 falls just below -1, hence the clamp.
    return std::clamp(value / full_axis, -1.0, 1.0);
}

std::optional<port_button> port_button_of(int device, int host_button) {
    // Button 2 gives stick 2 / 2 = 1 and button 2 % 2 = 0.
    if (device == 0 && host_button >= 0 && host_button < host_buttons_used)
        return port_button{host_button / 2, host_button % 2};
    if (device == 1 && host_button >= 0 && host_button < 2) return port_button{1, host_button};
    return std::nullopt;
}

bool keypad_stick::key(SDL_Scancode host_key, bool down) {
    const bool direction = std::ranges::any_of(
        keypad_directions, [&](const keypad_key &k) { return k.host_key == host_key; });
    if (!direction && std::ranges::find(keypad_buttons, host_key) == keypad_buttons.end())
        return false;
    held_.set(host_key, down);
    return true;
}

double keypad_stick::x() const {
    return held_push(held_, [](const keypad_key &k) { return k.dx; });
}

double keypad_stick::y() const {
    return held_push(held_, [](const keypad_key &k) { return k.dy; });
}

bool keypad_stick::button(int n) const {
    return n >= 0 && n < int(keypad_buttons.size()) && held_.test(keypad_buttons[n]);
}

} // namespace frontend
