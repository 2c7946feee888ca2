/*
 * Feeds the PC's two sticks from host devices, or from the keypad while no device is open. SDL
 * events change only the device list and the keypad's state; update then has wanted work out what
 * both sticks should show, and send passes on the differences from sent_. sent_ starts with both
 * sticks unplugged and has to match what the PC was last told, or later differences come out
 * wrong.
 */
#include "host_sticks.h"

#include "machine.h"

#include <algorithm>

namespace frontend {
namespace {

constexpr size_t sticks_on_the_port = 2;

} // namespace

// A controller's joystick belongs to the controller, so it is only borrowed here and never closed
// by itself.
SDL_Joystick *host_sticks::device::handle() const {
    return controller ? SDL_GameControllerGetJoystick(controller) : joystick;
}

// Axes 0 and 1 are x and y: a game controller's left stick, a joystick's first two axes.
int host_sticks::device::axis(int n) const {
    if (controller)
        return SDL_GameControllerGetAxis(controller, n == 0 ? SDL_CONTROLLER_AXIS_LEFTX
                                                            : SDL_CONTROLLER_AXIS_LEFTY);
    // An axis the joystick lacks reads as 0, the centre.
    return n < SDL_JoystickNumAxes(joystick) ? SDL_JoystickGetAxis(joystick, n) : 0;
}

int host_sticks::device::axes() const {
    return controller ? 2 : std::min(SDL_JoystickNumAxes(joystick), 2);
}

// A game controller's buttons A, B, X and Y; a joystick's first four.
bool host_sticks::device::pressed(int n) const {
    // Indexed by the host button number, so `n` has to stay below host_buttons_used.
    constexpr SDL_GameControllerButton face[host_buttons_used] = {
        SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y};
    if (controller) return SDL_GameControllerGetButton(controller, face[n]) != 0;
    return n < SDL_JoystickNumButtons(joystick) && SDL_JoystickGetButton(joystick, n) != 0;
}

host_sticks::host_sticks(bool keypad) : keypad_on_(keypad) {
    // Without the subsystem there are no devices; the keypad stick still works.
    subsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

host_sticks::~host_sticks() {
    // The devices are closed while the subsystem that opened them is still running.
    for (device &d : devices_) close(d);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void host_sticks::close(device &d) {
    if (d.controller) SDL_GameControllerClose(d.controller);
    if (d.joystick) SDL_JoystickClose(d.joystick);
}

void host_sticks::device_event(const SDL_JoyDeviceEvent &event) {
    if (event.type == SDL_JOYDEVICEADDED) {
        if (devices_.size() >= sticks_on_the_port) return;
        device d;
        // For an added device `which` is the index to open it by; for a removed one it is the
        // instance id, which is why the search below compares ids.
        if (SDL_IsGameController(event.which)) {
            d.controller = SDL_GameControllerOpen(event.which);
        } else {
            d.joystick = SDL_JoystickOpen(event.which);
        }
        // After a failed open both pointers are null, so handle gives null and the device is not
        // kept.
        if (d.handle()) devices_.push_back(d);
        return;
    }
    auto gone = std::ranges::find_if(devices_, [&](const device &d) {
        return SDL_JoystickInstanceID(d.handle()) == event.which;
    });
    if (gone == devices_.end()) return;
    close(*gone);
    // Erasing the first device moves the second to the front, so it drives stick A from the next
    // update on.
    devices_.erase(gone);
}

bool host_sticks::key_event(const SDL_KeyboardEvent &event) {
    return keypad_on_ && keypad_.key(event.keysym.scancode, event.type == SDL_KEYDOWN);
}

std::array<host_sticks::stick_feed, 2> host_sticks::wanted() const {
    std::array<stick_feed, 2> feeds{};
    // Device n drives stick n; device_event keeps at most two, so the index stays inside `feeds`.
    for (size_t n = 0; n < devices_.size(); ++n) {
        const device &d = devices_[n];
        stick_feed &feed = feeds[n];
        feed.plugged = true;
        feed.x_axis = d.axes() > 0;
        feed.y_axis = d.axes() > 1;
        feed.x = stick_position_of_axis(d.axis(0));
        feed.y = stick_position_of_axis(d.axis(1));
        // port_button_of picks the stick as well as the button, so a device can press a button of
        // the other stick. Buttons are only ever set to true here, so one device does not undo
        // what the other pressed.
        for (int button = 0; button < host_buttons_used; ++button)
            if (const auto port = port_button_of(int(n), button); port && d.pressed(button))
                feeds[port->stick].buttons[port->button] = true;
    }
    if (devices_.empty() && keypad_on_) {
        stick_feed &feed = feeds[virtual_pc::sticks::a];
        feed.plugged = true;
        feed.x = keypad_.x();
        feed.y = keypad_.y();
        feed.buttons = {keypad_.button(0), keypad_.button(1)};
    }
    return feeds;
}

void host_sticks::send(int stick, const stick_feed &now, const stick_feed &before) {
    // A change in the axes alone also plugs the stick again, as the axes are told to the PC only
    // in that call.
    if (now.plugged != before.plugged || now.x_axis != before.x_axis ||
        now.y_axis != before.y_axis) {
        if (now.plugged) {
            virtual_pc::stick_plug(stick, now.x_axis, now.y_axis);
        } else {
            virtual_pc::stick_unplug(stick);
        }
    }
    if (now.x != before.x || now.y != before.y) virtual_pc::stick_move_to(stick, now.x, now.y);
    for (int button = 0; button < 2; ++button) {
        if (now.buttons[button] == before.buttons[button]) continue;
        if (now.buttons[button]) {
            virtual_pc::stick_button_down(stick, button);
        } else {
            virtual_pc::stick_button_up(stick, button);
        }
    }
}

void host_sticks::update() {
    const std::array<stick_feed, 2> feeds = wanted();
    for (int stick = 0; stick < int(sticks_on_the_port); ++stick) {
        // A stick whose feed is unchanged since the last update causes no calls.
        if (feeds[stick] == sent_[stick]) continue;
        send(stick, feeds[stick], sent_[stick]);
        sent_[stick] = feeds[stick];
    }
}

} // namespace frontend
