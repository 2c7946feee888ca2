#include "closing_text.h"

namespace frontend {
namespace {

constexpr int text_mode = 0x03; // the card's one text mode, 80x25

} // namespace

bool keeps_window_on_last_text(int video_mode, std::string_view text_screen) {
    return video_mode == text_mode && text_screen.find_first_not_of(" \n") != text_screen.npos;
}

} // namespace frontend
