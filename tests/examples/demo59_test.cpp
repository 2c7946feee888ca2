// Plays the two-player maze game headless from scripts, in a copy of the data directory, and
// checks what the players see: the introduction, both views following their players, the
// scores under them, ghosts that keep wandering through a minute of play, a cleared maze coming
// back, and the closing report.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "headless_run.h"
#include "maze_screen.h"
#include "run_directory.h"

namespace {

namespace fs = std::filesystem;

const std::string introduction = "ZBK Example #59\n\n"
                                 "This is a GLOMPA clone which has two player mode.\n"
                                 "The right player uses the arrow keys, and the left player uses\n"
                                 "the W, A, S, and D keys.\n"
                                 "\nPress any key to begin\n";
const std::string time_line = "Time elapsed:     [ 0-9]{4}\\.[0-9]{2} seconds\n";

// Where each view shows its player once it has caught up: 80 pixels into the view, 96 down.
constexpr int view_x[2] = {0, 161};
constexpr int player_x = 80, player_y = 96;
// The left player runs left with A and the right player right with the arrow, four pellets
// each, until a wall stops them.
const std::string both_players_run = "hold a\nhold right\nwait 1500\nrelease a\nrelease right\n";

class demo59_run : public ::testing::Test {
  protected:
    program_run play(const std::string &script) {
        return run_headless(ZBK_BINARY_DIR "/examples/demo59", directory_.path(), script);
    }
    screen_picture picture(const std::string &name) const {
        return read_picture(directory_.picture_path(name));
    }
    // True when the view shows its player, whole, in one of the images of the group.
    bool shows_player(const screen_picture &screen, int view, int first_image) const {
        for (int image = first_image; image < first_image + 5; ++image)
            if (shown_share(screen, figures_, image, view_x[view] + player_x, player_y) == 1.0)
                return true;
        return false;
    }
    // The digits of the player's score; none before the first points.
    std::string score(const screen_picture &screen, int player) const {
        const std::string cells =
            text_at(screen, figures_, 160 * player + 10, 192, 6, "0123456789");
        return cells.substr(0, cells.find('?'));
    }

    unpaced_test_machine machine_;
    run_directory directory_{"demo59"};
    sprite_file_images figures_{directory_.path() / "glospr.spr", 100};
};

TEST_F(demo59_run, each_view_follows_its_player_and_the_pellets_score_under_it) {
    const std::string script = start_maze_game + "wait 500\n" + directory_.save("start") +
                               both_players_run + "wait 300\n" + directory_.save("run") +
                               end_maze_game;
    const program_run run = play(script);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(run.output.find(introduction), 0u) << run.output;
    EXPECT_GT(reported_frames(run.output, time_line), 0) << run.output;

    // Standing at their starts, facing right, each in the middle of its view; no score yet.
    const screen_picture start = picture("start");
    for (int player : {0, 1}) {
        EXPECT_TRUE(shows_player(start, player, 1)) << "player " << player;
        EXPECT_EQ(score(start, player), "") << "player " << player;
    }
    // Four pellets each: the dying a ghost may cause costs no points.
    const screen_picture after = picture("run");
    EXPECT_EQ(score(after, 0), "40");
    EXPECT_EQ(score(after, 1), "40");
}

// A minute of play: the ghosts are seen at many places, and the game still ends with Esc.
TEST_F(demo59_run, the_ghosts_keep_wandering_and_esc_ends_the_game) {
    constexpr int pictures = 12;
    const std::string script = start_maze_game + both_players_run +
                               pictures_every_five_seconds(directory_, "ghosts", pictures);
    const program_run run = play(script + end_maze_game);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    // About 70 frames a second, one per display refresh.
    EXPECT_GT(reported_frames(run.output, time_line), 60 * 30) << run.output;

    const ghosts_seen seen = ghosts_in_pictures(directory_, figures_, "ghosts", pictures);
    EXPECT_GE(seen.pictures, pictures / 3);
    EXPECT_GE(seen.places, size_t(pictures / 3));
}

// In a maze with a single pellet, eating it brings the maze back with the pellet in place and
// the player at its start, still running left: it eats the pellet again and again, with the
// ghosts faster at each reload until they move a tile a step.
TEST_F(demo59_run, a_cleared_maze_comes_back) {
    fs::copy_file(ZBK_BINARY_DIR "/fixtures/glompa_one_pellet.zmp",
                  directory_.path() / "glompa.zmp", fs::copy_options::overwrite_existing);
    const std::string script = start_maze_game + "hold a\nwait 1000\n" + directory_.save("first") +
                               "wait 1000\n" + directory_.save("second") + "release a\n" +
                               end_maze_game;
    const program_run run = play(script);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const std::string first = score(picture("first"), 0), second = score(picture("second"), 0);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_GT(std::stoi(first), 10);
    EXPECT_GT(std::stoi(second), std::stoi(first));
    EXPECT_EQ(score(picture("second"), 1), "");
}

// The game cannot run without its tiles, figures or maze: it names the missing file and ends
// with code 1, back in text mode.
TEST(demo59_files, a_missing_data_file_is_named) {
    expect_each_missing_file_named(ZBK_BINARY_DIR "/examples/demo59", "demo59");
}

// Damaged tiles and mazes: a game that can be played plays, one that cannot ends with a message.
TEST(demo59_files, damaged_tiles_and_mazes_end_cleanly_or_play) {
    expect_damaged_files_handled(ZBK_BINARY_DIR "/examples/demo59", "demo59");
}

} // namespace
