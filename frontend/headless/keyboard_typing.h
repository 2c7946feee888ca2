// Keys pressed, text typed, mouse buttons clicked and stick buttons pressed on the virtual PC at a
// pace a program can follow.
#pragma once

#include "front_end_thread.h"
#include "key_names.h"

#include <string_view>

namespace frontend {

// Down, held a few frames so that a program polling the key state once a frame sees it, up.
// False when the signal stopped it.
bool press_key(key_code key, const stop_signal &signal);

// Waits until the PC has taken the host mouse's changes (virtual_pc::mouse_changes_taken), so
// that the script's next step comes after the mouse driver moved its pointer or saw its buttons
// however busy the host is; at most the script's default wait. False when the signal stopped it.
bool await_mouse_changes(const stop_signal &signal);

// A mouse button down and up, held as long as a pressed key (virtual_pc::mouse_buttons), each
// change taken by the PC before the next.
bool click_button(int button, const stop_signal &signal);

// A game-port stick's button down and up, held as long as a pressed key (virtual_pc::sticks).
bool press_stick_button(int stick, int button, const stop_signal &signal);

// Types the characters one after another ('\n' is Enter; characters without a key are skipped),
// each held like a pressed key, so that a program polling the key state sees it too.
bool type_text(std::string_view text, const stop_signal &signal);

} // namespace frontend
