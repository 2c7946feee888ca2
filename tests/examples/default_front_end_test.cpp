// The front end a program picks when ZBK_FRONTEND is not set: a window only where a display
// exists, and an empty DISPLAY or WAYLAND_DISPLAY is no display, so the program runs headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "headless_run.h"
#include "scratch_files.h"

namespace {

TEST(default_front_end, empty_display_variables_are_no_display) {
    for (const char *display : {"DISPLAY=", "WAYLAND_DISPLAY=", "DISPLAY= WAYLAND_DISPLAY="}) {
        SCOPED_TRACE(display);
        const scratch_directory files;
        const program_run run = run_with_script(
            ZBK_BINARY_DIR "/examples/demo62", files.path(""),
            "wait-text \"Window Width (2-20):\"\nquit 7\n",
            std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u ZBK_FRONTEND ZBK_CPU_SPEED=max ") +
                display);
        EXPECT_EQ(run.exit_code, 7) << run.output << run.errors;
        EXPECT_NE(run.output.find("Window Width (2-20):"), std::string::npos) << run.output;
    }
}

} // namespace
