#include "sdl/closing_text.h"

#include <gtest/gtest.h>

#include <string>

namespace frontend {
namespace {

std::string screen_with(const std::string &line, int row) {
    std::string screen;
    for (int i = 0; i < 25; ++i) screen += (i == row ? line : "") + "\n";
    return screen;
}

TEST(closing_text, the_window_stays_on_text_left_in_text_mode_only) {
    const struct {
        int mode;
        std::string screen;
        bool kept;
    } cases[] = {
        {0x03, screen_with("Frames per second: 70", 3), true},
        {0x03, screen_with("x", 24), true},        // on the last row
        {0x03, screen_with("", 0), false},         // a mode set blanked it; nothing followed
        {0x03, screen_with("      ", 5), false},   // blanks only
        {0x13, screen_with("Score 10", 0), false}, // text under a graphics mode is not shown
        {0x101, screen_with("Score 10", 0), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ": " << c.screen);
        EXPECT_EQ(keeps_window_on_last_text(c.mode, c.screen), c.kept);
    }
}

} // namespace
} // namespace frontend
