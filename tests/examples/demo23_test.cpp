// Runs the two sprite-cursor demos headless and checks what a user sees: an animated image at
// the pointer's position in place of the driver's pointer, clipped at the screen's edges, demo22's
// walker pacing its row, and a key ending either program.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "headless_run.h"
#include "run_directory.h"
#include "sprite_screen.h"

namespace {

// Both tests put this in front of their own steps. The key is pressed only once the prompt is out,
// and the pause after the switch to mode 13 gives the demo time to draw before the pointer is
// moved or a picture saved.
const std::string start = "wait-text \"Press any key to continue.\"\n"
                          "press space\n"
                          "wait-mode 13\n"
                          "wait 300\n";
// The key ends the demo; waiting for mode 3 before quitting means the run finishes only after the
// program has left its graphics mode.
const std::string end = "press space\nwait-mode 3\nquit\n";

// Whether the screen shows every on-screen pixel of one of images first..last at (x, y), with at
// least one of them on the screen.
bool shows_clipped(const screen_picture &screen, const sprite_file_images &images, int first,
                   int last, int x, int y) {
    // Each image is judged on its own, so a picture matching partly one frame and partly another
    // does not pass.
    for (int n = first; n <= last; ++n) {
        const block *image = images.image(n);
        int visible = 0, matching = 0;
        for (int row = 0; row < image->height; ++row) {
            for (int column = 0; column < image->width; ++column) {
                const uint8_t index = block_pixels(image)[row * image->width + column];
                const int sx = x + column, sy = y + row;
                // Colour index 0 is transparent, so the background may show anything there. Only
                // the right and bottom edges are tested, so x and y must not be negative. At x =
                // 314 on a 320-pixel-wide screen, columns 0 to 5 are compared and the rest
                // skipped.
                if (index == 0 || sx >= screen.width || sy >= screen.height) continue;
                ++visible;
                matching += same_colour(screen.at(sx, sy), images.colour(index));
            }
        }
        // Without the visible count, an image wholly transparent or off the screen would match
        // with 0 of 0 pixels.
        if (visible > 0 && matching == visible) return true;
    }
    return false;
}

TEST(demo23_run, the_animated_arrow_is_the_cursor_and_is_clipped_at_the_edges) {
    const run_directory directory("demo23");
    const program_run run =
        run_headless(ZBK_BINARY_DIR "/examples/demo23", directory.path(),
                     start + "mouse 100 60\nwait 300\n" + directory.save("middle") +
                         "mouse 314 196\nwait 300\n" + directory.save("corner") + end);
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.output, "ZBK Example #23\n\n"
                          "Many times you will find the need to use a 256 color mouse cursor.\n"
                          "This program replaces the standard arrow with an animating image\n"
                          "(which is simply a bitmap displayed at the mouse coordinates).\n"
                          "This technique must be used in SVGA when the mouse driver doesn't\n"
                          "support higher resolutions (the coords must be scaled as well).\n"
                          "A keypress ends the demo\n"
                          "\n\nPress any key to continue.\n");

    const sprite_file_images images(directory.path() / "mouse.spr", 20);
    const screen_picture middle = read_picture(directory.picture_path("middle"));
    ASSERT_EQ(middle.width, 320);
    std::vector<std::array<int, 2>> cursors;
    for (int n = 1; n <= 4; ++n)
        for (const auto &place : places_showing(middle, images, n)) cursors.push_back(place);
    // Comparing the whole list also demands that exactly one frame is found at exactly one place,
    // so a second copy left on the screen fails.
    EXPECT_EQ(cursors, (std::vector<std::array<int, 2>>{{100, 60}}));

    // The frame on show at that moment is not known, so any of the four will do.
    EXPECT_TRUE(
        shows_clipped(read_picture(directory.picture_path("corner")), images, 1, 4, 314, 196));
}

TEST(demo22_run, the_ship_follows_the_pointer_while_the_alien_walks_its_row) {
    const run_directory directory("demo22");
    const program_run run =
        run_headless(ZBK_BINARY_DIR "/examples/demo22", directory.path(),
                     start + "mouse 40 150\nwait 300\n" + directory.save("first") + "wait 400\n" +
                         directory.save("later") + end);
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.output, "ZBK Example #22\n\n"
                          "Sprite movement and animation is demonstrated in this short demo.\n"
                          "Press any key to end the program. Try inserting a delay to slow down "
                          "the\n"
                          "animation.\n"
                          "\n\nPress any key to continue.\n");

    const sprite_file_images images(directory.path() / "invader.spr", 19);
    const screen_picture first = read_picture(directory.picture_path("first"));
    const screen_picture later = read_picture(directory.picture_path("later"));
    ASSERT_EQ(first.width, 320);
    // The pointer stays put after this move, so only the walker's position is compared between the
    // two pictures.
    EXPECT_EQ(places_showing(first, images, 1), (std::vector<std::array<int, 2>>{{40, 150}}));

    // The walker: one of its three poses on row 100, further right 400 ms later.
    auto walker_x = [&](const screen_picture &screen) {
        for (int n = 3; n <= 5; ++n)
            for (const auto &place : places_showing(screen, images, n))
                if (place[1] == 100) return place[0];
        // No pose on row 100 gives -1, which fails the checks below: as x1 it is under 10, and as
        // x2 it cannot exceed a valid x1.
        return -1;
    };
    const int x1 = walker_x(first), x2 = walker_x(later);
    EXPECT_GE(x1, 10);
    // This holds only while the walker is still heading right in both pictures, so the script's
    // waits must keep them within one rightward pass.
    EXPECT_GT(x2, x1);
    EXPECT_LE(x2, 309);
}

} // namespace
