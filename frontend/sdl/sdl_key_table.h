// Host keys (SDL scan codes, which name a key's place on the keyboard whatever the layout) to
// the PC keyboard's set-1 make codes.
#pragma once

#include "key_names.h"

#include <SDL_scancode.h>

#include <optional>
#include <span>
#include <string_view>

namespace frontend {

struct sdl_key {
    SDL_Scancode host_key;
    std::string_view pc_key_name; // a name of key_names.h
};

// The keys that are not letters, digits or F1-F12, which keep their order in SDL's numbering.
std::span<const sdl_key> sdl_named_keys();

// The PC key for a host key; nothing for keys the PC keyboard has not got.
std::optional<key_code> pc_key_for(SDL_Scancode host_key);

} // namespace frontend
