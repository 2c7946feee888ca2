// The characters on the keys of the PC keyboard (US layout), by set-1 make code: the BIOS turns
// key presses into characters with it and type_character finds the key for a character.
#pragma once

#include <cstdint>
#include <optional>

namespace virtual_pc {

// Make codes of the keys the BIOS and type_character treat specially.
namespace scan_codes {
constexpr uint8_t escape = 0x01;
constexpr uint8_t backspace = 0x0E;
constexpr uint8_t tab = 0x0F;
constexpr uint8_t enter = 0x1C;
constexpr uint8_t control = 0x1D;
constexpr uint8_t left_shift = 0x2A;
constexpr uint8_t slash = 0x35;
constexpr uint8_t right_shift = 0x36;
constexpr uint8_t alt = 0x38;
constexpr uint8_t caps_lock = 0x3A;
} // namespace scan_codes

// The character of a key alone and with Shift; 0 for keys without one (or out of the table).
struct key_characters {
    char plain = 0;
    char shifted = 0;
};
key_characters characters_of_key(uint8_t scan_code);

// True for the keys of the main and keypad blocks and the function keys (those that give a
// key word even without a character).
bool key_exists(uint8_t scan_code);

struct key_press {
    uint8_t scan_code = 0;
    bool shifted = false;
};
// The key on the main block that types `character` ('\n' and '\r' are Enter).
std::optional<key_press> key_of_character(char character);

} // namespace virtual_pc
