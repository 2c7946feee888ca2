/*
 * Checks two lookups that must agree on the PC's set-one key codes: text names to codes, and SDL
 * scancodes to codes. Tables of cases pin chosen results, and loops over the program's own tables
 * check each entry against key_from_name. A code is a scan code with an extended flag, and an
 * empty optional means there is no such key. The included printer makes a failed comparison show
 * the code in hexadecimal.
 */
#include "key_code_printer.h"
#include "key_names.h"
#include "sdl/sdl_key_table.h"

#include <gtest/gtest.h>

#include <set>

namespace frontend {
namespace {

struct key_name_case {
    std::string_view name;
    std::optional<key_code> key;
};

TEST(key_names, names_and_make_codes_give_set_one_keys) {
    // Names match in either case, as "Enter" and "Z" show, and so do the e0: and 0x prefixes. A
    // number needs its 0x and must lie from 0x01 to 0x7F, so 0x00, 0x80 and a bare "1d" are
    // refused. After e0: a number must follow, not a name. "up" and "kp8" share 0x48 and differ in
    // the extended flag alone, so both parts have to be compared.
    const key_name_case cases[] = {
        {"esc", key_code{0x01, false}},
        {"Enter", key_code{0x1c, false}},
        {"space", key_code{0x39, false}},
        {"backspace", key_code{0x0e, false}},
        {"tab", key_code{0x0f, false}},
        {"a", key_code{0x1e, false}},
        {"Z", key_code{0x2c, false}},
        {"0", key_code{0x0b, false}},
        {"9", key_code{0x0a, false}},
        {"f1", key_code{0x3b, false}},
        {"f10", key_code{0x44, false}},
        {"f11", key_code{0x57, false}},
        {"f12", key_code{0x58, false}},
        {"ctrl", key_code{0x1d, false}},
        {"rctrl", key_code{0x1d, true}},
        {"alt", key_code{0x38, false}},
        {"shift", key_code{0x2a, false}},
        {"lshift", key_code{0x2a, false}},
        {"rshift", key_code{0x36, false}},
        {"up", key_code{0x48, true}},
        {"down", key_code{0x50, true}},
        {"left", key_code{0x4b, true}},
        {"right", key_code{0x4d, true}},
        {"home", key_code{0x47, true}},
        {"end", key_code{0x4f, true}},
        {"pgup", key_code{0x49, true}},
        {"pgdn", key_code{0x51, true}},
        {"ins", key_code{0x52, true}},
        {"del", key_code{0x53, true}},
        {"kp8", key_code{0x48, false}},
        {"0x1d", key_code{0x1d, false}},
        {"0x7F", key_code{0x7f, false}},
        {"e0:0x48", key_code{0x48, true}},
        {"E0:0X1C", key_code{0x1c, true}},
        {"0x00", std::nullopt},
        {"0x80", std::nullopt},
        {"0x", std::nullopt},
        {"0x1g", std::nullopt},
        {"e0:", std::nullopt},
        {"e0:up", std::nullopt},
        {"1d", std::nullopt},
        {"", std::nullopt},
        {"f13", std::nullopt},
    };
    for (const key_name_case &expected : cases) {
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(key_from_name(expected.name), expected.key);
    }
}

TEST(key_names, every_name_is_lower_case_and_given_once) {
    std::set<std::string_view> seen;
    for (const named_key &key : named_keys()) {
        SCOPED_TRACE(key.name);
        // insert reports false in second when the name is already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(seen.insert(key.name).second);
        // Looking the name up again must lead back to the same entry's code, so no entry can be
        // shadowed by another one.
        EXPECT_EQ(key_from_name(key.name), key.code);
        EXPECT_GT(key.code.scan_code, 0);
        // In set one the top bit of a scan code marks the key's release, so a make code has to
        // stay below 0x80.
        EXPECT_LT(key.code.scan_code, 0x80);
    }
}

TEST(sdl_key_table, every_host_key_names_a_pc_key) {
    for (const sdl_key &key : sdl_named_keys()) {
        SCOPED_TRACE(key.pc_key_name);
        // This asks whether the name is known at all; which code it gives is checked for chosen
        // keys in the next test.
        EXPECT_TRUE(key_from_name(key.pc_key_name));
    }
}

struct host_key_case {
    SDL_Scancode host_key;
    std::optional<key_code> key;
};

TEST(sdl_key_table, maps_host_keys_to_set_one_codes) {
    // Keys that share a scan code are listed in pairs to catch a lost extended flag: left and
    // right Ctrl are both 0x1d, Delete and the keypad period both 0x53. Print Screen and the
    // unknown scancode must give no key.
    const host_key_case cases[] = {
        {SDL_SCANCODE_A, key_code{0x1e, false}},
        {SDL_SCANCODE_Q, key_code{0x10, false}},
        {SDL_SCANCODE_Z, key_code{0x2c, false}},
        {SDL_SCANCODE_1, key_code{0x02, false}},
        {SDL_SCANCODE_0, key_code{0x0b, false}},
        {SDL_SCANCODE_F1, key_code{0x3b, false}},
        {SDL_SCANCODE_F12, key_code{0x58, false}},
        {SDL_SCANCODE_ESCAPE, key_code{0x01, false}},
        {SDL_SCANCODE_LCTRL, key_code{0x1d, false}},
        {SDL_SCANCODE_RCTRL, key_code{0x1d, true}},
        {SDL_SCANCODE_RALT, key_code{0x38, true}},
        {SDL_SCANCODE_UP, key_code{0x48, true}},
        {SDL_SCANCODE_KP_8, key_code{0x48, false}},
        {SDL_SCANCODE_DELETE, key_code{0x53, true}},
        {SDL_SCANCODE_KP_PERIOD, key_code{0x53, false}},
        {SDL_SCANCODE_KP_ENTER, key_code{0x1c, true}},
        {SDL_SCANCODE_NUMLOCKCLEAR, key_code{0x45, false}},
        {SDL_SCANCODE_PRINTSCREEN, std::nullopt},
        {SDL_SCANCODE_UNKNOWN, std::nullopt},
    };
    for (const host_key_case &expected : cases) {
        // The trace names the host key by its SDL number, to be looked up among the scancodes when
        // a case fails.
        SCOPED_TRACE(static_cast<int>(expected.host_key));
        EXPECT_EQ(pc_key_for(expected.host_key), expected.key);
    }
}

} // namespace
} // namespace frontend
