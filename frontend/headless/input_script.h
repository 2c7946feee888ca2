// Input scripts for the headless front end: a text file with one command a line that types and
// holds keys, waits for time, console text or a video mode, saves the screen and quits. Blank
// lines and lines starting with '#' are ignored. This file only reads scripts; running them is
// script_runner's job.
//
//   type TEXT                 types the rest of the line; \n Enter, \e Esc, \t Tab, \\ backslash
//   press KEY                 a key down and up (see key_names.h: esc, f1, a, 0x1d, e0:0x48 ...)
//   hold KEY / release KEY    a key down / up (up no sooner than the minimum hold after it went
//                             down, see key_hold.h)
//   mouse X Y                 moves the mouse to pixel (X, Y) of the 320x200 screen
//   click [BUTTON]            a mouse button down and up: left (the default) or right
//   button-down [BUTTON]      a mouse button down / up
//   button-up [BUTTON]
//   stick S X Y               plugs game-port stick S (A or B) in and moves it to X, Y, each from
//                             -100 (left, up) through 0 (rest) to 100 (right, down)
//   stick-press S N           button N (1 or 2) of stick S down and up
//   stick-hold S N / stick-release S N
//                             button N of stick S down / up
//   wait MS                   real milliseconds
//   wait-text TEXT [MS]       until the console transcript contains TEXT (10000 ms by default);
//                             a last word made of digits is the time-out, so text that ends in a
//                             number goes in double quotes: wait-text "Score 10"
//   wait-screen TEXT [MS]     until the text screen shows TEXT on one of its rows (as wait-text)
//   wait-mode HEX [MS]        until the video mode is HEX (13, 0x13, 101)
//   png FILE / text FILE      saves the screen as PNG / the text screen as text
//   quit [CODE]               ends the program with CODE (0 by default)
#pragma once

#include "key_names.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

enum class script_action {
    type,
    press,
    hold,
    release,
    mouse_move,
    click,
    button_down,
    button_up,
    stick_move,
    stick_press,
    stick_hold,
    stick_release,
    wait,
    wait_text,
    wait_screen,
    wait_mode,
    save_png,
    save_text,
    quit,
};

struct script_command {
    script_action action = script_action::quit;
    int line = 0;
    std::string text;    // typed or awaited text with escapes resolved, or a file name
    std::string written; // the argument as the script writes it, for messages
    key_code key;        // press, hold, release
    int x = 0, y = 0;    // mouse: a pixel of the 320x200 screen; stick: -100 to 100 each
    int button = 0;      // click, button-down, button-up: virtual_pc::mouse_buttons; stick: 0, 1
    int stick = 0;       // stick commands: virtual_pc::sticks
    int number = 0;      // milliseconds (wait), video mode (wait-mode), exit code (quit)
    int timeout_ms = 0;  // wait-text, wait-screen, wait-mode
};

constexpr int default_wait_timeout_ms = 10000;

struct script_error {
    int line = 0;
    std::string message;
};

struct parsed_script {
    std::vector<script_command> commands;
    std::optional<script_error> error; // the first bad line; `commands` is then empty
};

parsed_script parse_input_script(std::string_view script);

// "script line N: what is wrong", printable (see below).
std::string describe(const script_error &error);

// The text as one short line for a message: bytes other than printable ASCII as \xHH (a binary
// file's bytes, a NUL), and the rest left off after 160 characters.
std::string printable(std::string_view text);

} // namespace frontend
