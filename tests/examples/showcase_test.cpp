// Runs the showcase headless from a script and checks what it printed and drew.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "headless_run.h"

namespace {

namespace fs = std::filesystem;

// A DAC colour (components 0-63) as the scan-out shows it in 8 bits.
std::array<int, 3> dac(int red, int green, int blue) {
    // The division rounds down: 63 gives 255, 42 gives 170 and 40 gives 161. Scaling by bit
    // shifts, 40 << 2 | 40 >> 4, would give 162; the comparison below allows for such small
    // differences.
    return {red * 255 / 63, green * 255 / 63, blue * 255 / 63};
}

struct expected_pixel {
    const char *what;
    int x, y;
    std::array<int, 3> colour;
};

// Colours of the default palette and of the showcase's own entries.
const auto blue = dac(0, 0, 42), green = dac(0, 42, 0), red = dac(42, 0, 0), brown = dac(42, 21, 0),
           light_blue = dac(21, 21, 63), light_cyan = dac(21, 63, 63), light_red = dac(63, 21, 21),
           light_magenta = dac(63, 21, 63), yellow = dac(63, 63, 21), white = dac(63, 63, 63),
           black = dac(0, 0, 0), face = dac(40, 40, 40), shade = dac(30, 30, 30);
// Runs from pure blue at 0 (0, 0, 63) to nearly pure red at 31 (62, 0, 1). Beyond 31 the
// components would leave the range 0-63.
std::array<int, 3> ramp(int i) {
    return dac(2 * i, 0, 63 - 2 * i);
}

// The named colours are set at program start in the order of declaration, so they must stay above
// this table. Many samples come in pairs one pixel apart, such as x 147 and 148 at the clipped
// line, to pin an edge exactly. The dashes fit a pattern read from its low bit at x 172: 0F0Fh is
// on for 172-175, off for 176-179 and on again at 180. The copied samples lie 160 right of and 64
// below their originals: the red box at 14,38 is found again at 174,102.
const expected_pixel expected_pixels[] = {
    {"background", 100, 92, blue},
    {"title outline", 5, 3, black},
    {"title light corner", 6, 4, white},
    {"title face", 160, 14, face},
    {"title shaded corner", 313, 23, shade},
    {"panel frame", 8, 32, white},
    {"red box", 14, 38, red},
    {"red box under XOR", 30, 50, light_cyan},      // 4 ^ 0Fh = 11
    {"green box under XOR", 45, 60, light_magenta}, // 2 ^ 0Fh = 13
    {"green box", 70, 80, green},
    {"background under XOR", 55, 46, yellow},    // 1 ^ 0Fh = 14
    {"first fan line end", 156, 36, light_blue}, // colour 9
    {"last fan line end", 156, 84, white},       // colour 15
    {"fast line start", 92, 36, yellow},
    {"fast line middle", 106, 50, yellow},
    {"dash 5555h on", 172, 40, yellow},
    {"dash 5555h off", 173, 40, blue},
    {"dash 0F0Fh on", 175, 48, light_red},
    {"dash 0F0Fh off", 176, 48, blue},
    {"dash 0F0Fh on again", 180, 48, light_red},
    {"grid pixel", 256, 40, white},
    {"between grid pixels", 257, 40, blue},
    {"fast pixel", 309, 62, light_magenta},
    {"first span", 252, 64, ramp(0)},
    {"longest span end", 290, 83, ramp(19)},
    {"past the longest span", 291, 83, blue},
    {"clipped line right end", 147, 124, light_cyan},
    {"clipped line beyond the clip", 148, 124, blue},
    {"clipped line left end", 12, 124, light_cyan},
    {"clipped vertical top", 80, 100, light_cyan},
    {"above the clipped vertical", 80, 99, blue},
    {"clipped box corner", 12, 147, brown},
    {"below the clipped box", 12, 148, blue},
    {"copied frame", 168, 96, white},
    {"copied red box", 174, 102, red},
    {"copied XOR box", 190, 114, light_cyan},
    {"button outline", 255, 103, black},
    {"button light corner", 303, 104, white},
    {"button face", 280, 120, face},
    {"button shaded corner", 303, 143, shade},
    {"ramp start", 5, 170, ramp(0)},
    {"ramp middle", 155, 195, ramp(15)},
    {"ramp end", 315, 160, ramp(31)},
    {"below the ramp", 315, 196, blue},
};

TEST(showcase, draws_its_picture_between_its_prompts) {
    // The process number in the name keeps test runs going on at the same time out of each other's
    // directory.
    const fs::path directory =
        fs::temp_directory_path() / ("showcase_test_" + std::to_string(getpid()));
    fs::create_directories(directory);
    const fs::path picture = directory / "showcase.png";
    // The order matters: the picture is saved once mode 13 is set and 500 ms have been left for
    // drawing, but before the second space, which lets the program go on to its closing message.
    const std::string script = "wait-text \"Press any key to begin.\"\n"
                               "press space\n"
                               "wait-mode 13\n"
                               "wait 500\n"
                               "png " +
                               picture.string() +
                               "\n"
                               "press space\n"
                               "wait-text \"Showcase finished\"\n"
                               "quit\n";

    const program_run run = run_headless(ZBK_BINARY_DIR "/tools/showcase", directory, script);
    EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Press any key to begin.\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Showcase finished.\n"), std::string::npos) << run.output;

    const screen_picture image = read_picture(picture);
    // The samples reach as far as x 315 and y 196, so a picture of another size ends the test
    // here, before a pixel is looked up.
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 200);
    // A wrong pixel does not stop the loop, so one run reports all the samples that differ, with
    // their names and places.
    for (const auto &pixel : expected_pixels) {
        const auto got = image.at(pixel.x, pixel.y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], pixel.colour[c], 4)
                << pixel.what << " at " << pixel.x << "," << pixel.y << " component " << c;
    }
    fs::remove_all(directory);
}

} // namespace
