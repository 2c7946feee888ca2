// The mouse in the front ends: the script commands that move it and press its buttons, and the
// window's pointer taken to the mouse driver's scale.
#include "headless/input_script.h"
#include "machine.h"
#include "sdl/screen_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace frontend {

// GoogleTest finds this through the namespace of pointer_position, so it has to stay outside the
// unnamed namespace below; in there, the lookup would miss it.
void PrintTo(const pointer_position &point, std::ostream *out) {
    *out << "(" << point.x << ", " << point.y << ")";
}

namespace {

using virtual_pc::mouse_buttons::left;
using virtual_pc::mouse_buttons::right;

struct mouse_command_case {
    std::string_view line;
    script_action action;
    // What a command does not mention is expected at its default: 0, 0 for the position and the
    // left button, even for a move.
    int x, y, button;
};

TEST(mouse_script, reads_moves_and_buttons) {
    const mouse_command_case cases[] = {
        {"mouse 0 0", script_action::mouse_move, 0, 0, left},
        {"mouse 319 199", script_action::mouse_move, 319, 199, left},
        {"click", script_action::click, 0, 0, left},
        {"click right", script_action::click, 0, 0, right},
        {"button-down left", script_action::button_down, 0, 0, left},
        {"button-up right", script_action::button_up, 0, 0, right},
    };
    for (const mouse_command_case &c : cases) {
        SCOPED_TRACE(c.line);
        const parsed_script parsed = parse_input_script(c.line);
        // The message is built when the assertion fails, and then there is an error to
        // dereference.
        ASSERT_FALSE(parsed.error) << describe(*parsed.error);
        // front() needs at least one command, so a wrong count has to end the test here.
        ASSERT_EQ(parsed.commands.size(), 1u);
        const script_command &command = parsed.commands.front();
        EXPECT_EQ(command.action, c.action);
        EXPECT_EQ(command.x, c.x);
        EXPECT_EQ(command.y, c.y);
        EXPECT_EQ(command.button, c.button);
    }
}

TEST(mouse_script, refuses_positions_off_the_screen_and_unknown_buttons) {
    struct refused_case {
        std::string_view line, message;
    };
    // 320 and 200 are the first values past the right and bottom edges, since pixels run from 0 to
    // 319 and 0 to 199. The whole message is compared, so a change to its wording or to the
    // arguments it quotes must be made here too.
    const refused_case cases[] = {
        {"mouse 320 0", "script line 1: not a pixel of the 320x200 screen: 320 0"},
        {"mouse 0 200", "script line 1: not a pixel of the 320x200 screen: 0 200"},
        {"mouse -1 5", "script line 1: not a pixel of the 320x200 screen: -1 5"},
        {"mouse 10", "script line 1: missing argument to mouse"},
        {"mouse 1 2 3", "script line 1: too many arguments to mouse"},
        {"click middle", "script line 1: not a mouse button: middle"},
        {"button-up left right", "script line 1: too many arguments to button-up"},
    };
    for (const refused_case &c : cases) {
        const parsed_script parsed = parse_input_script(c.line);
        // Without an error there is nothing to describe, so the test stops before the dereference
        // below.
        ASSERT_TRUE(parsed.error) << c.line;
        EXPECT_EQ(describe(*parsed.error), c.message);
    }
}

TEST(pointer_scale, the_picture_spans_the_drivers_640x200) {
    const screen_rect picture{80, 60, 960, 720}; // 320x200 at three times 4:3
    struct point_case {
        int x, y;
        pointer_position expected;
    };
    // Positions are taken from the picture's corner, scaled and rounded down: x 1039 is 959 pixels
    // in, and 959 * 640 / 960 gives 639. One pixel in gives 0, two give 1. Points outside the
    // picture, such as 0, 0 and 2000, 900, land on its nearest edge.
    for (const point_case c : {point_case{80, 60, {0, 0}}, point_case{1039, 779, {639, 199}},
                               point_case{560, 420, {320, 100}}, point_case{0, 0, {0, 0}},
                               point_case{2000, 900, {639, 199}}, point_case{81, 63, {0, 0}},
                               point_case{82, 64, {1, 1}}}) {
        EXPECT_EQ(pointer_on_driver_scale(picture, c.x, c.y), c.expected) << c.x << ", " << c.y;
    }
    // A picture of no width or height has no scale, so the result is empty instead of a position.
    EXPECT_EQ(pointer_on_driver_scale(screen_rect{}, 10, 10), std::nullopt) << "no picture yet";
}

} // namespace
} // namespace frontend
