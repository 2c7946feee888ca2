// The window's sticks without a device: host axes to stick positions, host buttons to the game
// port's four, and the keypad stick.
#include "machine.h"
#include "sdl/stick_mapping.h"

#include <gtest/gtest.h>

namespace frontend {

// The stick is printed as its number, not as the letter used in scripts.
void PrintTo(const port_button &b, std::ostream *out) {
    *out << "stick " << b.stick << " button " << b.button;
}

namespace {

using virtual_pc::sticks::a;
using virtual_pc::sticks::b;

TEST(stick_mapping, host_axes_span_the_whole_travel) {
    EXPECT_EQ(stick_position_of_axis(0), 0);
    // The host's range is lopsided, from -32768 to 32767, yet both ends must give exactly 1 and
    // -1. Dividing by 32768 throughout would stop just short of 1 here.
    EXPECT_EQ(stick_position_of_axis(32767), 1);
    EXPECT_EQ(stick_position_of_axis(-32768), -1);
    EXPECT_NEAR(stick_position_of_axis(16384), 0.5, 0.001);
}

TEST(stick_mapping, the_first_device_has_four_buttons_and_the_second_two_of_stick_b) {
    EXPECT_EQ(port_button_of(0, 0), (port_button{a, 0}));
    EXPECT_EQ(port_button_of(0, 1), (port_button{a, 1}));
    // Buttons 2 and 3 of the first device reach the same port buttons as 0 and 1 of the second.
    EXPECT_EQ(port_button_of(0, 2), (port_button{b, 0}));
    EXPECT_EQ(port_button_of(0, 3), (port_button{b, 1}));
    EXPECT_EQ(port_button_of(1, 0), (port_button{b, 0}));
    EXPECT_EQ(port_button_of(1, 1), (port_button{b, 1}));
    EXPECT_EQ(port_button_of(1, 2), std::nullopt);
    EXPECT_EQ(port_button_of(0, 4), std::nullopt);
}

TEST(stick_mapping, the_keypad_pushes_stick_a_while_its_keys_are_held) {
    keypad_stick stick;
    // key returns whether the key belongs to the stick, so the cursor key and the keypad's 5 are
    // turned down.
    EXPECT_FALSE(stick.key(SDL_SCANCODE_UP, true)) << "not a keypad stick key";
    EXPECT_FALSE(stick.key(SDL_SCANCODE_KP_5, true));
    struct push_case {
        std::vector<SDL_Scancode> held;
        double x, y;
    };
    // y grows downwards, so 8 gives -1. Opposite keys cancel out, and 7 with 4 pushes left twice
    // but stays at -1.
    for (const push_case &c : {
             push_case{{}, 0, 0}, push_case{{SDL_SCANCODE_KP_8}, 0, -1},
             push_case{{SDL_SCANCODE_KP_3}, 1, 1},
             push_case{{SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_2}, -1, 1},
             push_case{{SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_6}, 0, 0},
             push_case{{SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_4}, -1, -1}, // no further than the end
         }) {
        for (SDL_Scancode key : c.held) EXPECT_TRUE(stick.key(key, true));
        EXPECT_EQ(stick.x(), c.x);
        EXPECT_EQ(stick.y(), c.y);
        // The cases share one stick, so keys left down would push it in the next case.
        for (SDL_Scancode key : c.held) stick.key(key, false);
    }
    EXPECT_TRUE(stick.key(SDL_SCANCODE_KP_PERIOD, true));
    EXPECT_FALSE(stick.button(0));
    EXPECT_TRUE(stick.button(1));
    stick.key(SDL_SCANCODE_KP_0, true);
    // Holding 9 pushes x to the right, so the last check shows that release_all lets go of
    // directions as well as buttons.
    stick.key(SDL_SCANCODE_KP_9, true);
    EXPECT_TRUE(stick.button(0));
    stick.release_all();
    EXPECT_FALSE(stick.button(0) || stick.button(1));
    EXPECT_EQ(stick.x(), 0);
}

} // namespace
} // namespace frontend
