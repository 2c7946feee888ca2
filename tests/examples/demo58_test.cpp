// Plays the one-player maze game headless from scripts, in a copy of the data directory, and
// checks what the player sees: the introduction, the view that keeps the player in its middle,
// the score panel, ghosts that keep wandering through a minute of play, a cleared maze coming
// back, and the closing report without its time line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "headless_run.h"
#include "maze_screen.h"
#include "run_directory.h"

namespace {

namespace fs = std::filesystem;

const std::string introduction =
    "ZBK Example #58\n\n"
    "This is a GLOMPA clone which uses the scrolling library.  Use the arrow\n"
    "keys to move around and eat the pellets.  Hit ESC to quit.\n"
    "The ghosts move randomly, and you have unlimited lives.  As an exercise,\n"
    "complete the game by adding lives, fruit, intelligent ghosts, and levels.\n"
    "\nPress any key to begin\n";

// The view, copied to (4, 4), shows the player 120 pixels in and 96 down.
constexpr int player_x = 4 + 120, player_y = 4 + 96;
const std::string run_left = "hold left\nwait 1500\nrelease left\n";

class demo58_run : public ::testing::Test {
  protected:
    program_run play(const std::string &script) {
        return run_headless(ZBK_BINARY_DIR "/examples/demo58", directory_.path(), script);
    }
    screen_picture picture(const std::string &name) const {
        return read_picture(directory_.picture_path(name));
    }
    bool shows_player(const screen_picture &screen, int first_image) const {
        for (int image = first_image; image < first_image + 5; ++image)
            if (shown_share(screen, figures_, image, player_x, player_y) == 1.0) return true;
        return false;
    }
    // The panel's numbers: the score, then the pellets left as three places.
    std::string score(const screen_picture &screen) const {
        const std::string cells = text_at(screen, figures_, 260, 40, 6, "0123456789");
        return cells.substr(0, cells.find('?'));
    }
    std::string pellets_left(const screen_picture &screen) const {
        return text_at(screen, figures_, 260, 80, 3, " 0123456789");
    }

    unpaced_test_machine machine_;
    run_directory directory_{"demo58"};
    sprite_file_images figures_{directory_.path() / "glospr.spr", 100};
};

TEST_F(demo58_run, the_view_keeps_the_player_in_its_middle_and_the_panel_counts) {
    const std::string script = start_maze_game + "wait 500\n" + directory_.save("start") +
                               run_left + "wait 300\n" + directory_.save("run") + end_maze_game;
    const program_run run = play(script);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(run.output.find(introduction), 0u) << run.output;
    // 40 logic steps a second, and at most one picture each.
    const int frames = reported_frames(run.output, "");
    EXPECT_GT(frames, 0) << run.output;
    const std::regex rate("Frame Rate:       (\\d+\\.\\d+)\n");
    std::smatch number;
    ASSERT_TRUE(std::regex_search(run.output, number, rate)) << run.output;
    EXPECT_GT(std::stod(number[1]), 20);
    EXPECT_LE(std::stod(number[1]), 40.5);

    // The labels from the start, the numbers only once there are points and pellets eaten.
    const screen_picture start = picture("start");
    EXPECT_EQ(text_at(start, figures_, 250, 30, 5), "SCORE");
    EXPECT_EQ(text_at(start, figures_, 245, 70, 9), "DOTS LEFT");
    EXPECT_EQ(score(start), "");
    EXPECT_EQ(pellets_left(start), "   "); // the panel's face, as the paper
    EXPECT_TRUE(shows_player(start, 1));   // facing right, as it starts

    // Four pellets of the maze's 198 eaten on the way to the wall, facing left.
    const screen_picture after = picture("run");
    EXPECT_EQ(score(after), "40");
    EXPECT_EQ(pellets_left(after), "194");
    EXPECT_TRUE(shows_player(after, 11));
}

// A minute of play: the ghosts are seen at many places, and the game still ends with Esc.
TEST_F(demo58_run, the_ghosts_keep_wandering_and_esc_ends_the_game) {
    constexpr int pictures = 12;
    const std::string script =
        start_maze_game + run_left + pictures_every_five_seconds(directory_, "ghosts", pictures);
    const program_run run = play(script + end_maze_game);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_GT(reported_frames(run.output, ""), 60 * 20) << run.output;

    const ghosts_seen seen = ghosts_in_pictures(directory_, figures_, "ghosts", pictures);
    EXPECT_GE(seen.pictures, pictures / 3);
    EXPECT_GE(seen.places, size_t(pictures / 3));
}

// Left, down, left and down, each move ending against a wall, take the player to the power
// pellet in the lower-left corner: the ghosts turn frightened, and look as before once the 150
// steps (3.75 seconds) have passed.
TEST_F(demo58_run, a_power_pellet_frightens_the_ghosts_for_a_while) {
    const std::string script =
        start_maze_game +
        "hold left\nwait 1000\nrelease left\nhold down\nwait 1000\nrelease down\n"
        "hold left\nwait 1500\nrelease left\nhold down\nwait 1000\n" +
        directory_.save("frightened") + "wait 5000\n" + directory_.save("after") +
        "release down\n" + end_maze_game;
    const program_run run = play(script);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const auto shown = [&](const screen_picture &screen, int first, int last) {
        size_t places = 0;
        for (int image = first; image <= last; ++image)
            places += places_showing(screen, figures_, image).size();
        return places;
    };
    // Fifteen pellets on the way, the power pellet last.
    const screen_picture frightened = picture("frightened"), after = picture("after");
    EXPECT_EQ(score(frightened), "140");
    EXPECT_EQ(pellets_left(frightened), "183");
    EXPECT_GE(shown(frightened, 25, 25), 1u);
    EXPECT_EQ(shown(frightened, 21, 24), 0u);
    EXPECT_GE(shown(after, 21, 24), 1u);
    EXPECT_EQ(shown(after, 25, 25), 0u);
}

// In a maze with a single pellet, eating it shows no pellet left and brings the maze back with
// the player at its start, still running left: it eats the pellet again and again.
TEST_F(demo58_run, a_cleared_maze_comes_back) {
    fs::copy_file(ZBK_BINARY_DIR "/fixtures/glompa_one_pellet.zmp",
                  directory_.path() / "glompa.zmp", fs::copy_options::overwrite_existing);
    const std::string script = start_maze_game + "hold left\nwait 1000\n" +
                               directory_.save("first") + "wait 1000\n" +
                               directory_.save("second") + "release left\n" + end_maze_game;
    const program_run run = play(script);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const screen_picture first = picture("first"), second = picture("second");
    ASSERT_FALSE(score(first).empty());
    ASSERT_FALSE(score(second).empty());
    EXPECT_GT(std::stoi(score(first)), 10);
    EXPECT_GT(std::stoi(score(second)), std::stoi(score(first)));
    EXPECT_EQ(pellets_left(second), "  0");
}

TEST(demo58_files, a_missing_data_file_is_named) {
    expect_each_missing_file_named(ZBK_BINARY_DIR "/examples/demo58", "demo58");
}

// Damaged tiles and mazes: a game that can be played plays, one that cannot ends with a message.
TEST(demo58_files, damaged_tiles_and_mazes_end_cleanly_or_play) {
    expect_damaged_files_handled(ZBK_BINARY_DIR "/examples/demo58", "demo58");
}

} // namespace
