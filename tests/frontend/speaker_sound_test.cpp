// Without a sound device the window's speaker stays silent, and says so in one line instead of
// the sound library's own screenful of errors.
#include "sdl/speaker_sound.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "child_process.h"
#include "headless_run.h"
#include "scratch_files.h"

namespace frontend {
namespace {

TEST(speaker_sound, without_a_sound_device_says_so_in_one_line) {
    const scratch_directory files;
    // A sound library configuration with no devices at all, wherever the test runs.
    const std::string no_devices = files.write("no_devices.conf", {});
    const std::string errors = files.path("errors.txt");
    const child_outcome child = run_in_child([&] {
        const int errors_fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(errors_fd, STDERR_FILENO);
        setenv("SDL_AUDIODRIVER", "alsa", 1);
        setenv("ALSA_CONFIG_PATH", no_devices.c_str(), 1);
        { speaker_sound speaker; }
        SDL_Quit();
    });
    EXPECT_EQ(child.exit_code, 0);
    EXPECT_EQ(file_text(errors), "virtual PC: no sound device, the speaker is silent\n");
}

} // namespace
} // namespace frontend
