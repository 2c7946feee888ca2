// Runs the scripted-sprite demo headless and checks what a user sees: the introduction, the two
// colour ramps, three arrows moving by their scripts, any key halting and resuming them all, and
// Q (or q) ending the program.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "headless_run.h"
#include "run_directory.h"
#include "sprite_screen.h"

namespace {

const std::string introduction = "ZBK Example #25\n\n"
                                 "Another sprite movement and animation demo......\n"
                                 "Press Q to end the program. Any other key toggles the movement "
                                 "and\n"
                                 "animation status of the sprites.\n"
                                 "\n\nPress any key to continue.\n";

const std::string start = "wait-text \"Press any key to continue.\"\n"
                          "press space\n"
                          "wait-mode 13\n"
                          "wait 500\n";

// Where the screen shows a whole arrow, in any of its four frames.
std::vector<std::array<int, 2>> arrows(const screen_picture &screen,
                                       const sprite_file_images &images) {
    std::vector<std::array<int, 2>> found;
    for (int n = 1; n <= 4; ++n)
        for (const auto &place : places_showing(screen, images, n)) found.push_back(place);
    return found;
}

TEST(demo25_run, a_key_halts_every_script_the_next_resumes_them_and_q_ends) {
    const run_directory directory("demo25");
    const program_run run =
        run_headless(ZBK_BINARY_DIR "/examples/demo25", directory.path(),
                     start + "press space\nwait 200\n" + directory.save("halted") + "wait 500\n" +
                         directory.save("still_halted") + "press space\nwait 500\n" +
                         directory.save("resumed") + "press q\nwait-mode 3\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.output, introduction);

    const sprite_file_images images(directory.path() / "mouse.spr", 99);
    const screen_picture halted = read_picture(directory.picture_path("halted"));
    ASSERT_EQ(halted.width, 320);
    EXPECT_EQ(halted.pixels, read_picture(directory.picture_path("still_halted")).pixels);
    EXPECT_NE(halted.pixels, read_picture(directory.picture_path("resumed")).pixels);

    // Three arrows; sprite 2 creeps along row 100, its y path having ended at once.
    const auto found = arrows(halted, images);
    ASSERT_EQ(found.size(), 3u);
    int on_row_100 = 0;
    for (const auto &place : found) on_row_100 += place[1] == 100;
    EXPECT_EQ(on_row_100, 1);

    // The left half ramps colours 0-199 downwards, the right half upwards.
    int ramp_rows = 0;
    for (int y = 0; y < 200; ++y)
        ramp_rows += same_colour(halted.at(155, y), images.colour(uint8_t(y))) &&
                     same_colour(halted.at(165, y), images.colour(uint8_t(199 - y)));
    EXPECT_GE(ramp_rows, 160);
}

TEST(demo25_run, a_lower_case_q_ends_the_program_too) {
    const run_directory directory("demo25");
    const program_run run = run_headless(ZBK_BINARY_DIR "/examples/demo25", directory.path(),
                                         start + "type q\nwait-mode 3\nquit\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.output, introduction);
}

} // namespace
