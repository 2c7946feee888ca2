/*
 * Carries out parsed script commands one after another on the virtual PC. Each command returns
 * true to go on or false when the stop signal cut it short, which ends the whole run. A command
 * that fails, by a time-out or a file that can't be written, doesn't return: it prints the script
 * line and ends the program. Waits poll the machine's state, sleeping on the signal between looks.
 */
#include "script_runner.h"

#include "key_hold.h"
#include "keyboard_typing.h"
#include "machine.h"
#include "png_writer.h"

#include <cstdio>
#include <fstream>
#include <functional>

namespace frontend {
namespace {

using namespace std::chrono_literals;

// Differs from the 2 that a script refused before it runs ends with, so the caller can tell the
// two apart.
constexpr int script_failed_exit_code = 3;
constexpr auto poll_interval = 20ms;

[[noreturn]] void fail(const script_command &command, const std::string &what) {
    std::fprintf(stderr, "%s\n", describe({command.line, what}).c_str());
    virtual_pc::end_program(script_failed_exit_code);
}

// Polls `reached` until it holds; ends the program when the command's time-out passes first.
// False when the signal stopped the wait.
bool wait_until(const std::function<bool()> &reached, const script_command &command,
                const std::string &timeout_message, const stop_signal &signal) {
    const auto deadline = std::chrono::steady_clock::now() + command.timeout_ms * 1ms;
    // The condition is tested before the deadline, so one that already holds passes even with a
    // time-out of 0. The deadline is looked at once per 20 ms poll, so a time-out can be noticed
    // that much late.
    while (!reached()) {
        if (std::chrono::steady_clock::now() >= deadline) fail(command, timeout_message);
        if (!signal.sleep_for(poll_interval)) return false;
    }
    return true;
}

bool transcript_contains(const std::string &text) {
    // Searches the transcript as it stands, so text printed before the command began also ends the
    // wait.
    return virtual_pc::console_transcript().find(text) != std::string::npos;
}

bool screen_shows(const std::string &text) {
    return virtual_pc::text_screen_dump().find(text) != std::string::npos;
}

void save_screen_as_png(const script_command &command) {
    const virtual_pc::screen_image screen = virtual_pc::shown_frame();
    if (!write_png(command.text, screen.width, screen.height, screen.rgb))
        fail(command, "cannot write " + command.text);
}

void save_text_screen(const script_command &command) {
    std::ofstream file(command.text, std::ios::binary);
    file << virtual_pc::text_screen_dump();
    // Closing writes out what is still buffered, so the test below sees a late write error as well
    // as a file that could not be opened.
    file.close();
    if (!file) fail(command, "cannot write " + command.text);
}

// Lets a held key go up, after its minimum hold when it went down just before.
bool release_key(key_hold &keys, key_code key, const stop_signal &signal) {
    // The key may still owe part of its minimum hold; next_release then gives the time it is due,
    // and this function waits for it, so that the next command finds the key up.
    keys.release(key, key_hold::clock::now());
    const auto due = keys.next_release();
    if (!due) return true;
    // Rounded up, so that the sleep can't end before the due time: 12.3 ms left becomes 13 ms. A
    // due time already past gives no wait.
    if (!signal.sleep_for(
            std::chrono::ceil<std::chrono::milliseconds>(*due - key_hold::clock::now())))
        return false;
    // Passing the due time itself, not a new clock reading, releases exactly what was waited for.
    keys.release_due(*due);
    return true;
}

// Runs one command; false when the signal stopped it. `keys` holds the keys that hold KEY put
// down.
bool run_command(const script_command &command, key_hold &keys, const stop_signal &signal) {
    const key_code key = command.key;
    switch (command.action) {
    case script_action::type:
        return type_text(command.text, signal);
    case script_action::press:
        return press_key(key, signal);
    case script_action::hold:
        keys.press(key, key_hold::clock::now());
        return true;
    case script_action::release:
        return release_key(keys, key, signal);
    case script_action::mouse_move:
        // The script counts 320 pixels across, while the mouse position passed on has twice that
        // scale: x 160 becomes 320. The y value is passed as it is.
        virtual_pc::mouse_move_to(2 * command.x, command.y);
        return await_mouse_changes(signal);
    case script_action::click:
        return click_button(command.button, signal);
    case script_action::button_down:
        virtual_pc::mouse_button_down(command.button);
        return await_mouse_changes(signal);
    case script_action::button_up:
        virtual_pc::mouse_button_up(command.button);
        return await_mouse_changes(signal);
    case script_action::stick_move:
        virtual_pc::stick_plug(command.stick);
        // Dividing by 100.0 keeps the fraction: 50 gives 0.5 and -100 gives -1.0, where integer
        // division would turn 50 into 0.
        virtual_pc::stick_move_to(command.stick, command.x / 100.0, command.y / 100.0);
        return true;
    case script_action::stick_press:
        return press_stick_button(command.stick, command.button, signal);
    case script_action::stick_hold:
        virtual_pc::stick_button_down(command.stick, command.button);
        return true;
    case script_action::stick_release:
        virtual_pc::stick_button_up(command.stick, command.button);
        return true;
    case script_action::wait:
        return signal.sleep_for(command.number * 1ms);
    // The search uses the text with its escapes resolved, the message the argument as the script
    // writes it.
    case script_action::wait_text:
        return wait_until([&] { return transcript_contains(command.text); }, command,
                          "timed out waiting for text: " + command.written, signal);
    case script_action::wait_screen:
        return wait_until([&] { return screen_shows(command.text); }, command,
                          "timed out waiting for the screen to show: " + command.written, signal);
    case script_action::wait_mode:
        return wait_until([&] { return virtual_pc::video_mode() == command.number; }, command,
                          "timed out waiting for mode: " + command.written, signal);
    case script_action::save_png:
        save_screen_as_png(command);
        return true;
    case script_action::save_text:
        save_text_screen(command);
        return true;
    case script_action::quit:
        virtual_pc::end_program(command.number);
    }
    return true;
}

} // namespace

bool run_input_script(const std::vector<script_command> &commands, const stop_signal &signal) {
    // One key_hold serves the whole script, so that a release command finds the key an earlier
    // hold command put down.
    key_hold keys{send_to_pc};
    for (const script_command &command : commands)
        if (!run_command(command, keys, signal)) return false;
    return true;
}

void end_program_after_script(const stop_signal &signal) {
    // Gives the program 10000 ms to end by itself. If the signal comes in that time, nothing is
    // printed and this exit code is not used.
    if (!signal.sleep_for(default_wait_timeout_ms * 1ms)) return;
    std::fprintf(stderr,
                 "the script ended without quit and the program did not end within %d ms: "
                 "ending it\n",
                 default_wait_timeout_ms);
    virtual_pc::end_program(script_failed_exit_code);
}

} // namespace frontend
