#include "keyboard_typing.h"

#include "machine.h"

namespace frontend {
namespace {

using namespace std::chrono_literals;

// Longer than a frame of a slow game (a few tens a second), far below the typematic delay.
constexpr auto key_hold_time = 80ms;
// About 25 characters a second.
constexpr auto gap_after_key = 40ms;

} // namespace

bool press_key(key_code key, const stop_signal &signal) {
    virtual_pc::key_down(key.scan_code, key.extended);
    signal.sleep_for(key_hold_time);
    virtual_pc::key_up(key.scan_code, key.extended);
    return signal.sleep_for(gap_after_key);
}

bool type_text(std::string_view text, const stop_signal &signal) {
    for (const char c : text) {
        virtual_pc::type_character(c);
        if (!signal.sleep_for(gap_after_key)) return false;
    }
    return true;
}

} // namespace frontend
