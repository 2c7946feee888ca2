/*
 * Turns a key's name, or its make code written in hex, into the key_code to send to the PC.
 * key_from_name lowers the text and looks for it in key_table; only when no name matches does it
 * read the text as a code, with or without the e0: prefix. named_keys hands out the same table,
 * which is constant and lasts as long as the program.
 */
#include "key_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string>

namespace frontend {
namespace {

constexpr key_code plain(uint8_t code) {
    return {code, false};
}
// The prefix tells apart keys that share a code: enter and kpenter are both 1Ch, and only kpenter
// is extended.
constexpr key_code grey(uint8_t code) {
    return {code, true};
}

// Names have to be in lower case, since they are compared with lowered text. A code may have two
// names (ctrl and lctrl are both 1Dh), so it does not lead back to a single one. A lone digit
// names a key, not a code: "1" gives 02h.
constexpr std::array key_table = std::to_array<named_key>({
    {"esc", plain(0x01)},        {"1", plain(0x02)},         {"2", plain(0x03)},
    {"3", plain(0x04)},          {"4", plain(0x05)},         {"5", plain(0x06)},
    {"6", plain(0x07)},          {"7", plain(0x08)},         {"8", plain(0x09)},
    {"9", plain(0x0a)},          {"0", plain(0x0b)},         {"minus", plain(0x0c)},
    {"equals", plain(0x0d)},     {"backspace", plain(0x0e)}, {"tab", plain(0x0f)},
    {"q", plain(0x10)},          {"w", plain(0x11)},         {"e", plain(0x12)},
    {"r", plain(0x13)},          {"t", plain(0x14)},         {"y", plain(0x15)},
    {"u", plain(0x16)},          {"i", plain(0x17)},         {"o", plain(0x18)},
    {"p", plain(0x19)},          {"lbracket", plain(0x1a)},  {"rbracket", plain(0x1b)},
    {"enter", plain(0x1c)},      {"ctrl", plain(0x1d)},      {"lctrl", plain(0x1d)},
    {"a", plain(0x1e)},          {"s", plain(0x1f)},         {"d", plain(0x20)},
    {"f", plain(0x21)},          {"g", plain(0x22)},         {"h", plain(0x23)},
    {"j", plain(0x24)},          {"k", plain(0x25)},         {"l", plain(0x26)},
    {"semicolon", plain(0x27)},  {"quote", plain(0x28)},     {"backquote", plain(0x29)},
    {"shift", plain(0x2a)},      {"lshift", plain(0x2a)},    {"backslash", plain(0x2b)},
    {"z", plain(0x2c)},          {"x", plain(0x2d)},         {"c", plain(0x2e)},
    {"v", plain(0x2f)},          {"b", plain(0x30)},         {"n", plain(0x31)},
    {"m", plain(0x32)},          {"comma", plain(0x33)},     {"period", plain(0x34)},
    {"slash", plain(0x35)},      {"rshift", plain(0x36)},    {"kpmultiply", plain(0x37)},
    {"alt", plain(0x38)},        {"lalt", plain(0x38)},      {"space", plain(0x39)},
    {"capslock", plain(0x3a)},   {"f1", plain(0x3b)},        {"f2", plain(0x3c)},
    {"f3", plain(0x3d)},         {"f4", plain(0x3e)},        {"f5", plain(0x3f)},
    {"f6", plain(0x40)},         {"f7", plain(0x41)},        {"f8", plain(0x42)},
    {"f9", plain(0x43)},         {"f10", plain(0x44)},       {"numlock", plain(0x45)},
    {"scrolllock", plain(0x46)}, {"kp7", plain(0x47)},       {"kp8", plain(0x48)},
    {"kp9", plain(0x49)},        {"kpminus", plain(0x4a)},   {"kp4", plain(0x4b)},
    {"kp5", plain(0x4c)},        {"kp6", plain(0x4d)},       {"kpplus", plain(0x4e)},
    {"kp1", plain(0x4f)},        {"kp2", plain(0x50)},       {"kp3", plain(0x51)},
    {"kp0", plain(0x52)},        {"kpperiod", plain(0x53)},  {"oem102", plain(0x56)},
    {"f11", plain(0x57)},        {"f12", plain(0x58)},       {"kpenter", grey(0x1c)},
    {"rctrl", grey(0x1d)},       {"kpdivide", grey(0x35)},   {"ralt", grey(0x38)},
    {"home", grey(0x47)},        {"up", grey(0x48)},         {"pgup", grey(0x49)},
    {"left", grey(0x4b)},        {"right", grey(0x4d)},      {"end", grey(0x4f)},
    {"down", grey(0x50)},        {"pgdn", grey(0x51)},       {"ins", grey(0x52)},
    {"del", grey(0x53)},         {"pause", grey(0x45)},
});

std::string lower_case(std::string_view text) {
    std::string lowered(text);
    // std::tolower is undefined for negative values, which a plain char above 7Fh can have, hence
    // the cast to unsigned char.
    for (char &c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

// "0x1d" with a make code in 01h-7Fh.
std::optional<uint8_t> make_code_from_hex(std::string_view text) {
    // The size test turns away a bare "0x". A capital "0X" passes too, as the caller has already
    // lowered the text.
    if (!text.starts_with("0x") || text.size() == 2) return std::nullopt;
    unsigned value = 0;
    const char *end = text.data() + text.size();
    // Starts after the prefix, because from_chars with base 16 does not skip "0x" itself.
    auto [stop, error] = std::from_chars(text.data() + 2, end, value, 16);
    // The whole text has to be used up: "0x1g" stops at the g and is refused. So are "0x0" and
    // "0x80", while "0x7f" is the highest code taken.
    if (error != std::errc{} || stop != end || value == 0 || value > 0x7f) return std::nullopt;
    return static_cast<uint8_t>(value);
}

} // namespace

std::span<const named_key> named_keys() {
    return key_table;
}

std::optional<key_code> key_from_name(std::string_view name) {
    const std::string lowered = lower_case(name);
    auto found = std::ranges::find(key_table, lowered, &named_key::name);
    if (found != key_table.end()) return found->code;
    // A view into `lowered`, which therefore has to stay alive and unchanged until the code is
    // read.
    std::string_view code_text = lowered;
    const bool extended = code_text.starts_with("e0:");
    // "e0:0x48" becomes "0x48" with extended set, the same key as "up". Names were searched with
    // the prefix still on, so "e0:enter" gives nothing.
    if (extended) code_text.remove_prefix(3);
    if (auto code = make_code_from_hex(code_text)) return key_code{*code, extended};
    return std::nullopt;
}

} // namespace frontend
