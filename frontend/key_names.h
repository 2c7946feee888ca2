// The keys of the PC keyboard by name, with their set-1 make codes. The script parser looks keys
// up here, and the SDL front end maps host keys through the same names, so every scan code is
// written down once.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace frontend {

// A set-1 make code; `extended` keys are sent with the E0h prefix.
struct key_code {
    uint8_t scan_code = 0;
    bool extended = false;
    friend bool operator==(const key_code &, const key_code &) = default;
};

struct named_key {
    std::string_view name;
    key_code code;
};

// Every named key: esc, enter, f1..f12, a..z, 0..9, arrows, modifiers, punctuation, keypad,
// and pause (the extended 45h, which the keyboard sends as its E1 sequence).
std::span<const named_key> named_keys();

// A key by name (case does not matter) or by make code: "0x1d", or "e0:0x48" for an extended
// key. Make codes run from 01h to 7Fh (the top bit marks a release).
std::optional<key_code> key_from_name(std::string_view name);

} // namespace frontend
