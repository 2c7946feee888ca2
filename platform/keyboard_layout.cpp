/*
 * Maps make codes to characters and back through one table built at compile time. Lookups by code
 * index it directly and give zeros beyond its end; lookups by character scan its main-block part,
 * so an edit to the table changes both directions. Which codes count as keys is decided apart from
 * it, by ranges.
 */
#include "keyboard_layout.h"

#include <array>

namespace virtual_pc {
namespace {

// Make codes 00h-58h. Keypad keys give their character only for * - +; with Num Lock off the
// others move the cursor and have no character.
constexpr std::array<key_characters, 0x59> key_table = [] {
    std::array<key_characters, 0x59> table{};
    // Fills consecutive codes from two strings of equal length: the row at 10h puts q/Q there and
    // ]/} at 1Bh.
    auto row = [&](uint8_t first, const char *plain, const char *shifted) {
        for (int i = 0; plain[i]; ++i) table[first + i] = {plain[i], shifted[i]};
    };
    table[scan_codes::escape] = {27, 27};
    row(0x02, "1234567890-=", "!@#$%^&*()_+");
    table[scan_codes::backspace] = {8, 8};
    table[scan_codes::tab] = {9, 0};
    row(0x10, "qwertyuiop[]", "QWERTYUIOP{}");
    table[scan_codes::enter] = {13, 13};
    row(0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~");
    row(0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?");
    table[0x37] = {'*', '*'};
    table[0x39] = {' ', ' '};
    table[0x4A] = {'-', '-'};
    table[0x4E] = {'+', '+'};
    return table;
}();

constexpr uint8_t last_main_block_key = 0x39;
constexpr uint8_t first_function_key = 0x3B, last_keypad_key = 0x53;
constexpr uint8_t f11 = 0x57, f12 = 0x58;

} // namespace

key_characters characters_of_key(uint8_t scan_code) {
    return scan_code < key_table.size() ? key_table[scan_code] : key_characters{};
}

bool key_exists(uint8_t scan_code) {
    return (scan_code >= scan_codes::escape && scan_code <= last_main_block_key) ||
           (scan_code >= first_function_key && scan_code <= last_keypad_key) || scan_code == f11 ||
           scan_code == f12;
}

std::optional<key_press> key_of_character(char character) {
    if (character == '\n' || character == '\r') return key_press{scan_codes::enter, false};
    // Zero marks an empty entry; without this test it would match Tab's missing shifted character
    // at 0Fh.
    if (character == 0) return std::nullopt;
    // The lowest code wins: '*' gives Shift with 09h, not the keypad's 37h.
    for (uint8_t code = 1; code <= last_main_block_key; ++code) {
        if (key_table[code].plain == character) return key_press{code, false};
        if (key_table[code].shifted == character) return key_press{code, true};
    }
    return std::nullopt;
}

} // namespace virtual_pc
