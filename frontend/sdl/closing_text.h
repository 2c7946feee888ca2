// A program started from a desktop that ends in text mode, its closing report on the screen,
// would take that report with it when its window closed. The window stays on it instead, until
// a key, the close button or a short time.
#pragma once

#include <chrono>
#include <string_view>

namespace frontend {

constexpr std::chrono::seconds closing_text_time{15};

// True when the program ends in the text mode with text on the screen: setting a mode blanks the
// screen, so that text was written after the last mode change (or the program never left text
// mode). `text_screen` is the screen as 25 lines of text.
bool keeps_window_on_last_text(int video_mode, std::string_view text_screen);

} // namespace frontend
