// The game port's sticks fed from the host: up to two game controllers or joysticks, taken and
// let go as they are plugged in and out (the first drives stick A, the second stick B), or, while
// none is plugged in and the keypad stick is on, the numeric keypad as stick A. Runs on the
// window's thread, which hands it the SDL events and calls update once a frame.
#pragma once

#include "stick_mapping.h"

#include <SDL.h>

#include <array>
#include <vector>

namespace frontend {

class host_sticks {
  public:
    explicit host_sticks(bool keypad);
    ~host_sticks();
    host_sticks(const host_sticks &) = delete;
    host_sticks &operator=(const host_sticks &) = delete;

    // A device plugged in or out.
    void device_event(const SDL_JoyDeviceEvent &event);
    // A key for the keypad stick; false when the key is not its (it goes to the PC's keyboard).
    bool key_event(const SDL_KeyboardEvent &event);
    // Keys and buttons let go while another window has the focus never come back up here.
    void release_keys() { keypad_.release_all(); }
    // Brings the game port's sticks up to date with the devices and keys.
    void update();

  private:
    struct device {
        SDL_GameController *controller = nullptr; // one of the two is set
        SDL_Joystick *joystick = nullptr;
        SDL_Joystick *handle() const;
        int axis(int n) const;
        bool pressed(int n) const;
        int axes() const;
    };
    struct stick_feed {
        bool plugged = false, x_axis = true, y_axis = true;
        double x = 0, y = 0;
        std::array<bool, 2> buttons{};
        friend bool operator==(const stick_feed &, const stick_feed &) = default;
    };
    static void close(device &d);
    std::array<stick_feed, 2> wanted() const;
    static void send(int stick, const stick_feed &now, const stick_feed &before);

    bool keypad_on_;
    bool subsystem_ = false;
    keypad_stick keypad_;
    std::vector<device> devices_;
    std::array<stick_feed, 2> sent_{};
};

} // namespace frontend
