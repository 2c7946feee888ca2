// The game-port sticks in the headless front end's scripts: positions and buttons of sticks A
// and B, and the lines it refuses.
#include "headless/input_script.h"
#include "machine.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

using virtual_pc::sticks::a;
using virtual_pc::sticks::b;

// Each line must parse into exactly one command with the stick, position and button shown in the
// table.
TEST(stick_script, reads_positions_and_buttons_of_both_sticks) {
    struct stick_command_case {
        std::string_view line;
        script_action action;
        // Scripts count buttons from 1 but commands count from 0, so "stick-hold B 2" gives button
        // 1. Values a line does not mention are expected to be 0.
        int stick, x, y, button;
    };
    // Both ends of the travel, -100 and 100, are accepted. Repeated spaces between arguments and a
    // space at the end of the line make no difference.
    const stick_command_case cases[] = {
        {"stick A 0 0", script_action::stick_move, a, 0, 0, 0},
        {"stick B -100 100", script_action::stick_move, b, -100, 100, 0},
        {"stick A  35   -7 ", script_action::stick_move, a, 35, -7, 0},
        {"stick-press A 1", script_action::stick_press, a, 0, 0, 0},
        {"stick-hold B 2", script_action::stick_hold, b, 0, 0, 1},
        {"stick-release B 1", script_action::stick_release, b, 0, 0, 0},
    };
    for (const stick_command_case &c : cases) {
        SCOPED_TRACE(c.line);
        const parsed_script parsed = parse_input_script(c.line);
        // The error is read for the message when there is one, that is, when this assertion fails.
        ASSERT_FALSE(parsed.error) << describe(*parsed.error);
        // A line that gave no command would leave front() without an element, so the count is
        // checked first.
        ASSERT_EQ(parsed.commands.size(), 1u);
        const script_command &command = parsed.commands.front();
        EXPECT_EQ(command.action, c.action);
        EXPECT_EQ(command.stick, c.stick);
        EXPECT_EQ(command.x, c.x);
        EXPECT_EQ(command.y, c.y);
        EXPECT_EQ(command.button, c.button);
    }
}

TEST(stick_script, refuses_other_sticks_buttons_and_positions_beyond_full_travel) {
    struct refused_case {
        std::string_view line, message;
    };
    // Stick letters must be capitals, so "a" is refused like "C". 101 and -101 are the first
    // values beyond full travel; words and "--5" get the same message, which quotes the stick and
    // both values. A bad button is quoted alone. Too few or too many arguments are reported with
    // the command's name, even where the arguments given are good ones, as in "stick B 10".
    const refused_case cases[] = {
        {"stick", "script line 1: missing argument to stick"},
        {"stick C 0 0", "script line 1: not a stick (A or B): C"},
        {"stick a 0 0", "script line 1: not a stick (A or B): a"},
        {"stick A 101 0", "script line 1: not a stick position from -100 to 100: A 101 0"},
        {"stick A 0 -101", "script line 1: not a stick position from -100 to 100: A 0 -101"},
        {"stick A left 0", "script line 1: not a stick position from -100 to 100: A left 0"},
        {"stick A --5 0", "script line 1: not a stick position from -100 to 100: A --5 0"},
        {"stick B 10", "script line 1: missing argument to stick"},
        {"stick B 1 2 3", "script line 1: too many arguments to stick"},
        {"stick-press", "script line 1: missing argument to stick-press"},
        {"stick-press A", "script line 1: missing argument to stick-press"},
        {"stick-hold A 3", "script line 1: not a stick button (1 or 2): 3"},
        {"stick-release B 1 2", "script line 1: too many arguments to stick-release"},
    };
    for (const refused_case &c : cases) {
        SCOPED_TRACE(c.line);
        const parsed_script parsed = parse_input_script(c.line);
        // An accepted line has no error to describe, so the test ends here instead of reading an
        // empty optional.
        ASSERT_TRUE(parsed.error);
        EXPECT_EQ(describe(*parsed.error), c.message);
    }
}

} // namespace
} // namespace frontend
