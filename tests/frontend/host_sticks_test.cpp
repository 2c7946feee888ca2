// The window's sticks with SDL's virtual joysticks plugged in and out: what the game port then
// shows through the joystick module. On the virtual clock; no window.
#include "machine.h"
#include "own_process.h"
#include "sdl/host_sticks.h"
#include "zbk.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace frontend {
namespace {

// Hands the device events waiting in SDL's queue to the sticks, then brings the port up to date.
void pump(host_sticks &sticks) {
    SDL_JoystickUpdate();
    SDL_PumpEvents();
    SDL_Event event;
    // Only plug and unplug events are passed on; axis and button events are dropped here, so a
    // device's movement reaches the port through update().
    while (SDL_PollEvent(&event))
        if (event.type == SDL_JOYDEVICEADDED || event.type == SDL_JOYDEVICEREMOVED)
            sticks.device_event(event.jdevice);
    sticks.update();
}

struct raw_reading {
    int x, y, buttons;
    friend bool operator==(const raw_reading &, const raw_reading &) = default;
};
std::ostream &operator<<(std::ostream &out, const raw_reading &r) {
    return out << "(" << r.x << ", " << r.y << ") buttons " << r.buttons;
}
// One sample through the joystick module: stickno picks the stick (0 is A, 1 is B) and
// zsamplestick fills in the rest of the zeroed struct.
raw_reading raw(int stick) {
    stickstate s{};
    s.stickno = int16_t(stick);
    zsamplestick(&s);
    return {s.posx, s.posy, s.buttonbits};
}

// A virtual device opened for the test to move: by default a joystick of two axes and four
// buttons; a game controller's left stick is its axes 0 and 1, its A, B, X and Y buttons 0-3.
class plugged_joystick {
  public:
    explicit plugged_joystick(SDL_JoystickType type = SDL_JOYSTICK_TYPE_FLIGHT_STICK) {
        const bool controller = type == SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // Attaching gives a device index, or -1 on failure; opening -1 gives null, which ok()
        // reports, so tests check ok() before they move anything.
        index_ = SDL_JoystickAttachVirtual(type, controller ? 6 : 2, controller ? 15 : 4, 0);
        joystick_ = SDL_JoystickOpen(index_);
    }
    ~plugged_joystick() { unplug(); }
    plugged_joystick(const plugged_joystick &) = delete;
    plugged_joystick &operator=(const plugged_joystick &) = delete;

    bool ok() const { return joystick_ != nullptr; }
    void move(Sint16 x, Sint16 y) {
        SDL_JoystickSetVirtualAxis(joystick_, 0, x);
        SDL_JoystickSetVirtualAxis(joystick_, 1, y);
    }
    void button(int n, bool down) { SDL_JoystickSetVirtualButton(joystick_, n, down); }
    // Closes the handle before detaching the device. The null check lets the destructor run after
    // an explicit unplug. A device index can shift when an earlier device goes, so unplug the last
    // one attached first, as the nested scopes below do.
    void unplug() {
        if (!joystick_) return;
        SDL_JoystickClose(joystick_);
        SDL_JoystickDetachVirtual(index_);
        joystick_ = nullptr;
    }

  private:
    int index_ = -1;
    SDL_Joystick *joystick_ = nullptr;
};

class host_sticks_test : public ::testing::Test {
  protected:
    void SetUp() override {
        virtual_pc::use_virtual_clock();
        // There is no window to hold the focus, and SDL ignores joystick input in the background
        // unless this hint is set.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    // Runs after the test body's locals are destroyed, so the devices are closed while SDL is
    // still up.
    void TearDown() override { SDL_Quit(); }
};

TEST_F(host_sticks_test, plugged_devices_drive_stick_a_then_b_and_unplugged_let_them_go) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    host_sticks sticks(false);
    pump(sticks);
    EXPECT_EQ(zprobesticks(), 0);
    {
        plugged_joystick first(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
        ASSERT_TRUE(first.ok()) << SDL_GetError();
        first.move(32767, -32768);
        first.button(0, true);
        first.button(3, true);
        pump(sticks);
        EXPECT_EQ(zprobesticks(), 1);
        // Full right and full up become 600 and 0 on a scale whose centre is 300. Buttons 0 and 3
        // set bits 0 and 3.
        EXPECT_EQ(raw(0), (raw_reading{600, 0, 0b1001})) << "its fourth button is stick B's second";
        {
            plugged_joystick second;
            ASSERT_TRUE(second.ok()) << SDL_GetError();
            second.button(1, true);
            pump(sticks);
            EXPECT_EQ(zprobesticks(), 3);
            // Button bits are shared by both sticks: bit 0 is still the first device's button 0.
            // Pressing the second's button 0 then adds bit 2, turning 0b1001 into 0b1101.
            EXPECT_EQ(raw(1), (raw_reading{300, 300, 0b1001}));
            second.button(0, true);
            pump(sticks);
            EXPECT_EQ(raw(1), (raw_reading{300, 300, 0b1101}));
        }
        pump(sticks);
        EXPECT_EQ(zprobesticks(), 1) << "the second unplugged";
    }
    pump(sticks);
    EXPECT_EQ(zprobesticks(), 0) << "both unplugged";
    // The first device went away with its buttons held, and they must not stay down.
    EXPECT_EQ(raw(0).buttons, 0);
}

TEST_F(host_sticks_test, the_keypad_is_stick_a_only_while_no_joystick_is_plugged_in) {
    host_sticks sticks(true);
    SDL_KeyboardEvent key{};
    key.type = SDL_KEYDOWN;
    key.keysym.scancode = SDL_SCANCODE_KP_1;
    EXPECT_TRUE(sticks.key_event(key));
    key.keysym.scancode = SDL_SCANCODE_KP_0;
    EXPECT_TRUE(sticks.key_event(key));
    key.keysym.scancode = SDL_SCANCODE_A;
    EXPECT_FALSE(sticks.key_event(key)) << "other keys go to the PC";
    pump(sticks);
    EXPECT_EQ(zprobesticks(), 1);
    // Keypad 1 points down and left, hence x 0 and y 600; keypad 0 is the first button.
    EXPECT_EQ(raw(0), (raw_reading{0, 600, 1}));
    {
        plugged_joystick joystick;
        ASSERT_TRUE(joystick.ok()) << SDL_GetError();
        pump(sticks);
        // The keys are still held, but the centred joystick has taken over stick A. Once it is
        // unplugged the held keys count again, until release_keys() lets them go.
        EXPECT_EQ(raw(0), (raw_reading{300, 300, 0}));
    }
    pump(sticks);
    EXPECT_EQ(raw(0), (raw_reading{0, 600, 1}));
    sticks.release_keys();
    pump(sticks);
    EXPECT_EQ(raw(0), (raw_reading{300, 300, 0}));
}

TEST(host_sticks_keys, keys_are_the_pcs_while_the_keypad_stick_is_off) {
    host_sticks sticks(false);
    SDL_KeyboardEvent key{};
    key.type = SDL_KEYDOWN;
    key.keysym.scancode = SDL_SCANCODE_KP_8;
    EXPECT_FALSE(sticks.key_event(key));
}

} // namespace
} // namespace frontend
