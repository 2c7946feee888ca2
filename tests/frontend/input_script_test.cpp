/*
 * Feeds script text to parse_input_script and compares the commands, or the message that describe
 * makes of the error. Good lines go through only_command one at a time; scripts of several lines
 * are parsed directly to check line numbers. A script with a bad line must give an error and an
 * empty command list, so that nothing of it can run.
 */
#include "headless/input_script.h"
#include "key_code_printer.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

script_command only_command(std::string_view script) {
    const parsed_script parsed = parse_input_script(script);
    // The error is dereferenced only when the check fails, which is when there is one. EXPECT is
    // needed because an ASSERT cannot leave a function that returns a value; for the same reason
    // an empty list gives a default command instead of a call to front().
    EXPECT_FALSE(parsed.error) << describe(*parsed.error);
    EXPECT_EQ(parsed.commands.size(), 1u);
    return parsed.commands.empty() ? script_command{} : parsed.commands.front();
}

// `number` holds the milliseconds of wait, the mode of wait-mode or the exit code of quit.
// `timeout_ms` is 0 for commands that take no time-out. The second part of a key is true for the
// codes with an e0 prefix.
struct command_case {
    std::string_view line;
    script_action action;
    std::string text;
    key_code key;
    int number;
    int timeout_ms;
};

TEST(input_script, reads_every_command_with_its_arguments) {
    const int no_wait = default_wait_timeout_ms;
    // After `type` one space separates and the rest is text, spaces at the end included. A number
    // at the end of a wait-text is its time-out, unless it is all there is (42) or stands inside
    // the quotes (Score 10). The closing quote is the last one, so inner quotes stay. Modes are
    // hexadecimal with or without 0x: 13 means 0x13. In the escape case the literal is split after
    // \x1b, because the c would otherwise count as another hex digit.
    const command_case cases[] = {
        {"type hello world", script_action::type, "hello world", {}, 0, 0},
        {"type  two spaces ", script_action::type, " two spaces ", {}, 0, 0},
        {"type a\\nb\\ec\\td\\\\e",
         script_action::type,
         "a\nb\x1b"
         "c\td\\e",
         {},
         0,
         0},
        {"press esc", script_action::press, "", {0x01, false}, 0, 0},
        {"hold rctrl", script_action::hold, "", {0x1d, true}, 0, 0},
        {"release e0:0x48", script_action::release, "", {0x48, true}, 0, 0},
        {"wait 250", script_action::wait, "", {}, 250, 0},
        {"wait-text Press a key", script_action::wait_text, "Press a key", {}, 0, no_wait},
        {"wait-text Press a key 500", script_action::wait_text, "Press a key", {}, 0, 500},
        {"wait-text 42", script_action::wait_text, "42", {}, 0, no_wait},
        {"wait-text \"Score 10\"", script_action::wait_text, "Score 10", {}, 0, no_wait},
        {"wait-text \"say \"hi\"\" 300", script_action::wait_text, "say \"hi\"", {}, 0, 300},
        {"wait-text done\\n", script_action::wait_text, "done\n", {}, 0, no_wait},
        {"wait-screen Local User 900", script_action::wait_screen, "Local User", {}, 0, 900},
        {"wait-mode 13", script_action::wait_mode, "", {}, 0x13, no_wait},
        {"wait-mode 0x101 2000", script_action::wait_mode, "", {}, 0x101, 2000},
        {"png shots/first screen.png", script_action::save_png, "shots/first screen.png", {}, 0, 0},
        {"text screen.txt", script_action::save_text, "screen.txt", {}, 0, 0},
        {"quit", script_action::quit, "", {}, 0, 0},
        {"quit 7", script_action::quit, "", {}, 7, 0},
    };
    for (const command_case &expected : cases) {
        SCOPED_TRACE(expected.line);
        const script_command command = only_command(expected.line);
        EXPECT_EQ(command.action, expected.action);
        EXPECT_EQ(command.text, expected.text);
        EXPECT_EQ(command.key, expected.key);
        EXPECT_EQ(command.number, expected.number);
        EXPECT_EQ(command.timeout_ms, expected.timeout_ms);
    }
}

TEST(input_script, keeps_the_written_argument_for_messages) {
    // This is the argument as the script has it: the backslash and the n are still two characters,
    // and the time-out is not part of it.
    EXPECT_EQ(only_command("wait-text Ready\\n 100").written, "Ready\\n");
    EXPECT_EQ(only_command("wait-mode 0x13").written, "0x13");
}

TEST(input_script, skips_comments_and_blank_lines_and_counts_every_line) {
    const parsed_script parsed = parse_input_script("# a comment\n"
                                                    "\n"
                                                    "   \t\n"
                                                    "  press enter\r\n"
                                                    "\t# indented comment\n"
                                                    "type #1\n"
                                                    "quit");
    ASSERT_FALSE(parsed.error);
    ASSERT_EQ(parsed.commands.size(), 3u);
    EXPECT_EQ(parsed.commands[0].line, 4);
    EXPECT_EQ(parsed.commands[0].key, (key_code{0x1c, false}));
    EXPECT_EQ(parsed.commands[1].line, 6);
    EXPECT_EQ(parsed.commands[1].text, "#1");
    EXPECT_EQ(parsed.commands[2].line, 7);
}

TEST(input_script, an_empty_script_has_no_commands) {
    const parsed_script parsed = parse_input_script("");
    EXPECT_FALSE(parsed.error);
    EXPECT_TRUE(parsed.commands.empty());
}

struct bad_line_case {
    std::string_view script;
    std::string message;
};

TEST(input_script, reports_the_first_bad_line_and_runs_nothing) {
    // Several cases sit just past a limit: exit code 256 is one above 255, and mode 10000, read as
    // hexadecimal, is 65536, one more than 16 bits hold. After a closing quote only a time-out may
    // follow, so `soon` is an error there, though without quotes it would be text. Command names
    // must match in case.
    const bad_line_case cases[] = {
        {"jump 3", "script line 1: unknown command: jump"},
        {"press enter\nPRESS enter", "script line 2: unknown command: PRESS"},
        {"type", "script line 1: missing argument to type"},
        {"press", "script line 1: missing argument to press"},
        {"hold   ", "script line 1: missing argument to hold"},
        {"press entr", "script line 1: unknown key: entr"},
        {"release 0x80", "script line 1: unknown key: 0x80"},
        {"press ctrl alt", "script line 1: too many arguments to press"},
        {"wait", "script line 1: missing argument to wait"},
        {"wait soon", "script line 1: not a number of milliseconds: soon"},
        {"wait -5", "script line 1: not a number of milliseconds: -5"},
        {"wait-text", "script line 1: missing argument to wait-text"},
        {"wait-text \"open", "script line 1: missing closing quote"},
        {"wait-text \"\" 100", "script line 1: missing argument to wait-text"},
        {"wait-text \"Score 10\" soon", "script line 1: not a time-out in milliseconds: soon"},
        {"wait-mode", "script line 1: missing argument to wait-mode"},
        {"wait-mode 13h", "script line 1: not a video mode: 13h"},
        {"wait-mode 10000", "script line 1: not a video mode: 10000"},
        {"wait-mode 13 later", "script line 1: not a time-out in milliseconds: later"},
        {"png", "script line 1: missing argument to png"},
        {"text  ", "script line 1: missing argument to text"},
        {"quit 256", "script line 1: not an exit code: 256"},
        {"quit 1 2", "script line 1: too many arguments to quit"},
        {"type a\\qb", "script line 1: unknown escape: \\q"},
        {"type end\\", "script line 1: unfinished escape at the end of the line"},
        {"type caf\xc3\xa9", "script line 1: cannot type character 0xc3"},
        {"# fine\n\nwait 1\n\nwait-mode x", "script line 5: not a video mode: x"},
    };
    for (const bad_line_case &bad : cases) {
        SCOPED_TRACE(bad.script);
        const parsed_script parsed = parse_input_script(bad.script);
        ASSERT_TRUE(parsed.error);
        EXPECT_EQ(describe(*parsed.error), bad.message);
        // This matters most for the scripts whose first lines are good: `press enter` before a bad
        // line must not be kept either.
        EXPECT_TRUE(parsed.commands.empty());
    }
}

TEST(input_script, shows_bad_bytes_escaped_in_one_short_line) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the length of the literal; as a plain C string the script would end at
    // its zero byte. The message quotes the command word only, so the argument 3 is not in it.
    const parsed_script with_nul = parse_input_script("press a\nj\x01mp\0\xff 3"sv);
    ASSERT_TRUE(with_nul.error);
    EXPECT_EQ(describe(*with_nul.error), "script line 2: unknown command: j\\x01mp\\x00\\xff");

    // Each byte would be shown as the four characters \x90, 16000 in all. The message has to be
    // cut short and end in dots to stay under 200.
    const std::string binary(4000, '\x90');
    const parsed_script long_line = parse_input_script(binary);
    ASSERT_TRUE(long_line.error);
    const std::string message = describe(*long_line.error);
    EXPECT_TRUE(message.starts_with("script line 1: unknown command: \\x90\\x90")) << message;
    EXPECT_TRUE(message.ends_with("...")) << message;
    EXPECT_LT(message.size(), 200u);
}

} // namespace
} // namespace frontend
