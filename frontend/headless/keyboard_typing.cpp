/*
 * Turns keys, characters and button clicks into paired down and up calls on the virtual PC. Nearly
 * all of it goes through hold_briefly, which takes the two calls as functions and sets the pace.
 * The stop signal cuts the sleeps short, and a false result passes that on to the caller.
 */
#include "keyboard_typing.h"

#include "input_script.h"
#include "key_hold.h"
#include "machine.h"

#include <chrono>

namespace frontend {
namespace {

using namespace std::chrono_literals;

// About 25 characters a second.
constexpr auto gap_after_key = 40ms;
constexpr uint8_t scan_code_of_shift = 0x2A;

} // namespace

// Down, the minimum hold (far below the typematic delay), up and a gap; the release comes even when
// the signal cut the hold short.
template <typename down_type, typename up_type>
bool hold_briefly(down_type down, up_type up, const stop_signal &signal) {
    down();
    // The result is dropped because a raised signal stays raised: the sleep after up() then
    // returns false at once.
    signal.sleep_for(minimum_key_hold);
    up();
    return signal.sleep_for(gap_after_key);
}

bool press_key(key_code key, const stop_signal &signal) {
    return hold_briefly([&] { virtual_pc::key_down(key.scan_code, key.extended); },
                        [&] { virtual_pc::key_up(key.scan_code, key.extended); }, signal);
}

bool await_mouse_changes(const stop_signal &signal) {
    const auto deadline = std::chrono::steady_clock::now() + default_wait_timeout_ms * 1ms;
    // Running out of time is no failure: after 10000 ms the result is true, as if the changes had
    // been taken.
    while (!virtual_pc::mouse_changes_taken() && std::chrono::steady_clock::now() < deadline)
        if (!signal.sleep_for(1ms)) return false;
    return true;
}

bool click_button(int button, const stop_signal &signal) {
    return hold_briefly(
        [&] {
            virtual_pc::mouse_button_down(button);
            // A stop during this wait needs no check here; the sleeps in hold_briefly report it.
            await_mouse_changes(signal);
        },
        [&] {
            virtual_pc::mouse_button_up(button);
            await_mouse_changes(signal);
        },
        signal);
}

bool press_stick_button(int stick, int button, const stop_signal &signal) {
    return hold_briefly([&] { virtual_pc::stick_button_down(stick, button); },
                        [&] { virtual_pc::stick_button_up(stick, button); }, signal);
}

bool type_text(std::string_view text, const stop_signal &signal) {
    for (const char c : text) {
        const auto key = virtual_pc::key_for_character(c);
        // A skipped character costs no time, as neither the hold nor the gap is run.
        if (!key) continue;
        // Shift encloses the key: for a shifted character the order is shift down, key down, key
        // up, shift up, so the key is never down without it.
        auto down = [&] {
            if (key->shifted) virtual_pc::key_down(scan_code_of_shift);
            virtual_pc::key_down(key->scan_code);
        };
        auto up = [&] {
            virtual_pc::key_up(key->scan_code);
            if (key->shifted) virtual_pc::key_up(scan_code_of_shift);
        };
        if (!hold_briefly(down, up, signal)) return false;
    }
    return true;
}

} // namespace frontend
