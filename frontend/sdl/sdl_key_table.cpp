/*
 * Turns a host key's scan code into a PC key code by one array lookup. The array is filled on the
 * first call of pc_key_for: letters, digits and F1-F12 go in as runs, the other keys from a list
 * of pairs, and each PC key is given by name and resolved through key_from_name. sdl_named_keys
 * hands out that same list, so a pair added there reaches both the lookup and the list's readers.
 * Slots that nothing fills stay empty, and the lookup returns them as they are.
 */
#include "sdl_key_table.h"

#include <array>
#include <string>

namespace frontend {
namespace {

// Two host keys may share a PC key, as both backslash entries do. A host key listed twice would
// keep its last name, since the table is filled in list order.
constexpr std::array named_host_keys = std::to_array<sdl_key>({
    {SDL_SCANCODE_ESCAPE, "esc"},
    {SDL_SCANCODE_RETURN, "enter"},
    {SDL_SCANCODE_BACKSPACE, "backspace"},
    {SDL_SCANCODE_TAB, "tab"},
    {SDL_SCANCODE_SPACE, "space"},
    {SDL_SCANCODE_MINUS, "minus"},
    {SDL_SCANCODE_EQUALS, "equals"},
    {SDL_SCANCODE_LEFTBRACKET, "lbracket"},
    {SDL_SCANCODE_RIGHTBRACKET, "rbracket"},
    {SDL_SCANCODE_BACKSLASH, "backslash"},
    {SDL_SCANCODE_NONUSHASH, "backslash"},
    {SDL_SCANCODE_SEMICOLON, "semicolon"},
    {SDL_SCANCODE_APOSTROPHE, "quote"},
    {SDL_SCANCODE_GRAVE, "backquote"},
    {SDL_SCANCODE_COMMA, "comma"},
    {SDL_SCANCODE_PERIOD, "period"},
    {SDL_SCANCODE_SLASH, "slash"},
    {SDL_SCANCODE_NONUSBACKSLASH, "oem102"},
    {SDL_SCANCODE_CAPSLOCK, "capslock"},
    {SDL_SCANCODE_NUMLOCKCLEAR, "numlock"},
    {SDL_SCANCODE_SCROLLLOCK, "scrolllock"},
    {SDL_SCANCODE_PAUSE, "pause"},
    {SDL_SCANCODE_LSHIFT, "lshift"},
    {SDL_SCANCODE_RSHIFT, "rshift"},
    {SDL_SCANCODE_LCTRL, "lctrl"},
    {SDL_SCANCODE_RCTRL, "rctrl"},
    {SDL_SCANCODE_LALT, "lalt"},
    {SDL_SCANCODE_RALT, "ralt"},
    {SDL_SCANCODE_INSERT, "ins"},
    {SDL_SCANCODE_DELETE, "del"},
    {SDL_SCANCODE_HOME, "home"},
    {SDL_SCANCODE_END, "end"},
    {SDL_SCANCODE_PAGEUP, "pgup"},
    {SDL_SCANCODE_PAGEDOWN, "pgdn"},
    {SDL_SCANCODE_UP, "up"},
    {SDL_SCANCODE_DOWN, "down"},
    {SDL_SCANCODE_LEFT, "left"},
    {SDL_SCANCODE_RIGHT, "right"},
    {SDL_SCANCODE_KP_0, "kp0"},
    {SDL_SCANCODE_KP_1, "kp1"},
    {SDL_SCANCODE_KP_2, "kp2"},
    {SDL_SCANCODE_KP_3, "kp3"},
    {SDL_SCANCODE_KP_4, "kp4"},
    {SDL_SCANCODE_KP_5, "kp5"},
    {SDL_SCANCODE_KP_6, "kp6"},
    {SDL_SCANCODE_KP_7, "kp7"},
    {SDL_SCANCODE_KP_8, "kp8"},
    {SDL_SCANCODE_KP_9, "kp9"},
    {SDL_SCANCODE_KP_PERIOD, "kpperiod"},
    {SDL_SCANCODE_KP_PLUS, "kpplus"},
    {SDL_SCANCODE_KP_MINUS, "kpminus"},
    {SDL_SCANCODE_KP_MULTIPLY, "kpmultiply"},
    {SDL_SCANCODE_KP_DIVIDE, "kpdivide"},
    {SDL_SCANCODE_KP_ENTER, "kpenter"},
});

using host_key_table = std::array<std::optional<key_code>, SDL_NUM_SCANCODES>;

// SDL numbers A-Z, 1-9 then 0, and F1-F12 in a row: each run is looked up by its names in order.
void add_run(host_key_table &table, SDL_Scancode first, std::string_view names) {
    // With first at SDL_SCANCODE_1, i = 9 looks up "0" and fills SDL_SCANCODE_0.
    for (size_t i = 0; i < names.size(); ++i)
        table[first + i] = key_from_name(std::string_view(&names[i], 1));
}

void add_function_keys(host_key_table &table) {
    // The run has to end at 12, because SDL does not number F13 right after F12.
    for (int number = 1; number <= 12; ++number)
        table[SDL_SCANCODE_F1 + number - 1] = key_from_name("f" + std::to_string(number));
}

host_key_table build_host_key_table() {
    host_key_table table{};
    add_run(table, SDL_SCANCODE_A, "abcdefghijklmnopqrstuvwxyz");
    add_run(table, SDL_SCANCODE_1, "1234567890");
    add_function_keys(table);
    for (const sdl_key &key : named_host_keys) table[key.host_key] = key_from_name(key.pc_key_name);
    return table;
}

} // namespace

// The span views an array with static storage, so it stays valid after the call.
std::span<const sdl_key> sdl_named_keys() {
    return named_host_keys;
}

std::optional<key_code> pc_key_for(SDL_Scancode host_key) {
    static const host_key_table table = build_host_key_table();
    // SDL_NUM_SCANCODES is itself one past the last slot, so it is refused too.
    if (host_key < 0 || host_key >= SDL_NUM_SCANCODES) return std::nullopt;
    return table[host_key];
}

} // namespace frontend
