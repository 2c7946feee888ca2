// Plays the shooting game headless with a scripted mouse and keyboard and checks what a player
// sees: the messages, the screen at fixed points, the speaker and the exit code.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "headless_run.h"
#include "machine.h"
#include "sprite_screen.h"
#include "zbk.h"

namespace {

namespace fs = std::filesystem;

const std::string introduction =
    "ZBK Example #61\n\n"
    "This program demonstrates use of the sprite library to create a simple\n"
    "ZORAX RAIDERS game. Mouse movement is used to control the user's ship,\n"
    "and the aliens will follow a predetermined pattern. Alien fire will not\n"
    "damage your ship. This game is incomplete.\n"
    "Press q during the game to quit.\n";
const std::string key_prompt = "\nPress any key to begin.\n";

// What the game shows before its first frame is saved: the prompt answered, graphics on.
const std::string start_of_game = "wait-text \"Press any key to begin.\"\n"
                                  "press space\n"
                                  "wait-mode 13\n"
                                  "wait 500\n";
const std::string end_of_game = "press q\n"
                                "wait-mode 3\n";

constexpr int ship_row = 148;
constexpr int sky_bottom = 140; // the game blanks rows 0-140 of its background
constexpr int aliens_in_wave = 21;

using game_images = sprite_file_images;

// Runs the game in a copy of the data directory with a script, and reads what it left.
class demo61_run : public ::testing::Test {
  protected:
    void SetUp() override {
        virtual_pc::use_virtual_clock(); // this process only reads files; the game runs apart
        directory_ = fs::temp_directory_path() / ("demo61_test_" + std::to_string(getpid()));
        fs::remove_all(directory_);
        fs::copy(ZBK_DATA_DIR, directory_, fs::copy_options::recursive);
        images_ = std::make_unique<game_images>(directory_ / "invader.spr", 100);
        for (int n = 1; n <= 10; ++n) ASSERT_NE(images_->image(n), nullptr) << "image " << n;
    }
    void TearDown() override {
        images_.reset();
        fs::remove_all(directory_);
    }

    fs::path picture_path(const std::string &name) const { return directory_ / (name + ".png"); }
    std::string save(const std::string &name) const {
        return "png " + picture_path(name).string() + "\n";
    }

    program_run play(const std::string &script, const std::string &environment = "") const {
        return run_headless(ZBK_BINARY_DIR "/examples/demo61", directory_, script,
                            environment + " ZBK_SPEAKER_LOG=1");
    }

    screen_picture picture(const std::string &name) const {
        return read_picture(picture_path(name));
    }

    bool shows(const screen_picture &screen, int n, int x, int y, double share = 1.0) const {
        return shown_share(screen, *images_, n, x, y) >= share;
    }

    // Columns where the whole ship stands on its row.
    std::vector<int> ship_columns(const screen_picture &screen) const {
        std::vector<int> columns;
        for (int x = -9; x < screen.width; ++x)
            if (shows(screen, 1, x, ship_row)) columns.push_back(x);
        return columns;
    }

    // Whether a whole shot shows anywhere in the column above the ship's row.
    bool shot_in_column(const screen_picture &screen, int x) const {
        for (int y = 0; y <= ship_row; ++y)
            if (shows(screen, 2, x, y)) return true;
        return false;
    }

    // Aliens in one of their walking poses over the black sky; a bomb dropped in front of one
    // may cover a few of its pixels.
    int walking_aliens(const screen_picture &screen) const {
        const block *alien = images_->image(3);
        std::vector<std::pair<int, int>> found;
        for (int y = 0; y + alien->height <= sky_bottom; ++y) {
            for (int x = 0; x + alien->width <= screen.width; ++x) {
                bool apart = true;
                for (auto [fx, fy] : found)
                    if (std::abs(fx - x) < alien->width && std::abs(fy - y) < alien->height)
                        apart = false;
                if (!apart) continue;
                for (int pose = 3; pose <= 5; ++pose) {
                    if (shows(screen, pose, x, y, 0.7)) {
                        found.emplace_back(x, y);
                        break;
                    }
                }
            }
        }
        return int(found.size());
    }

    // Bolts (the shot and the bombs share one image) shown whole anywhere above the ground.
    int whole_bolts(const screen_picture &screen) const {
        int count = 0;
        for (int y = 0; y <= ship_row + 12; ++y)
            for (int x = -3; x < screen.width; ++x) count += shows(screen, 2, x, y);
        return count;
    }

    // Colours that only the explosion frames use.
    std::vector<rgb> explosion_colours() const {
        std::vector<rgb> others = {images_->colour(0)};
        std::vector<rgb> burning;
        auto colours_of = [this](int n, std::vector<rgb> &into) {
            const block *image = images_->image(n);
            for (int i = 0; i < image->width * image->height; ++i)
                into.push_back(images_->colour(block_pixels(image)[i]));
        };
        for (int n = 1; n <= 5; ++n) colours_of(n, others);
        for (int n = 6; n <= 10; ++n) colours_of(n, burning);
        std::vector<rgb> only;
        for (const rgb &colour : burning) {
            bool elsewhere = false;
            for (const rgb &other : others) elsewhere = elsewhere || same_colour(colour, other);
            if (!elsewhere) only.push_back(colour);
        }
        return only;
    }

    bool shows_explosion(const screen_picture &screen, const std::vector<rgb> &burning) const {
        for (int y = 0; y <= sky_bottom; ++y)
            for (int x = 0; x < screen.width; ++x)
                for (const rgb &colour : burning)
                    if (same_colour(screen.at(x, y), colour)) return true;
        return false;
    }

    fs::path directory_;
    std::unique_ptr<game_images> images_;
};

TEST_F(demo61_run, without_a_mouse_driver_it_says_so_and_ends_with_code_1) {
    const program_run run =
        play("wait-text \"Press any key to begin.\" 5000\nquit 99\n", "ZBK_MOUSE=none");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output,
              introduction + "Mouse not detected.  You need a mouse for this example program\n");
}

// A wave starts with the ship in the middle of its row, every alien walking and the
// background's lower part under a black sky; Q ends the game in text mode with nothing printed.
TEST_F(demo61_run, a_wave_starts_in_formation_and_q_ends_the_game) {
    std::string script = start_of_game + save("start");
    constexpr int bomb_snapshots = 6;
    for (int k = 0; k < bomb_snapshots; ++k)
        script += "wait 300\n" + save("bombs" + std::to_string(k));
    const program_run run = play(script + end_of_game);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(std::regex_match(
        run.output, std::regex(introduction + "Mouse with \\d buttons detected\\.\n" + key_prompt)))
        << run.output;

    const screen_picture screen = picture("start");
    ASSERT_EQ(screen.width, 320) << run.output;
    EXPECT_EQ(ship_columns(screen), std::vector<int>{160});
    EXPECT_EQ(walking_aliens(screen), aliens_in_wave);

    // Aliens drop bombs at random, but never more than 13 at once (the ship fires nothing here).
    int most_bombs = 0;
    for (int k = 0; k < bomb_snapshots; ++k)
        most_bombs = std::max(most_bombs, whole_bolts(picture("bombs" + std::to_string(k))));
    EXPECT_GT(most_bombs, 0);
    EXPECT_LE(most_bombs, 13);

    // The ground shows the background picture as it is: no sprite reaches its last rows.
    const std::unique_ptr<block, void (*)(block *)> background(
        zfetchpak((directory_ / "invade.pak").c_str()), zdiscardblock);
    ASSERT_NE(background, nullptr);
    for (int y = 185; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_TRUE(same_colour(screen.at(x, y),
                                    images_->colour(block_pixels(background.get())[y * 320 + x])))
                << "background pixel " << x << "," << y;
}

// The ship follows the pointer along its row only; the left button alone fires one shot from
// the ship's gun, with a 600 Hz tone; both buttons together fire nothing.
TEST_F(demo61_run, the_ship_follows_the_mouse_and_the_left_button_alone_fires) {
    const program_run run = play(start_of_game +
                                 "mouse 4 60\n"
                                 "wait 200\n" +
                                 save("moved") +
                                 "button-down right\n"
                                 "button-down left\n"
                                 "wait 300\n" +
                                 save("both_buttons") +
                                 "button-up left\n"
                                 "button-up right\n"
                                 "button-down left\n"
                                 "wait 250\n" +
                                 save("firing") + "button-up left\n" + end_of_game);
    EXPECT_EQ(run.exit_code, 0) << run.output;

    const screen_picture moved = picture("moved");
    ASSERT_EQ(moved.width, 320) << run.output;
    EXPECT_EQ(ship_columns(moved), std::vector<int>{4});
    EXPECT_FALSE(shot_in_column(moved, 7));

    EXPECT_FALSE(shot_in_column(picture("both_buttons"), 7));

    const screen_picture firing = picture("firing");
    EXPECT_EQ(ship_columns(firing), std::vector<int>{4});
    EXPECT_TRUE(shot_in_column(firing, 7));
    EXPECT_NE(run.errors.find("speaker: 600 Hz"), std::string::npos) << run.errors;
}

// Shots fired up through the formation hit aliens, which explode (with a 200 Hz tone) and are
// gone; any key then starts a new wave with every alien back.
TEST_F(demo61_run, hit_aliens_explode_and_vanish_until_a_key_brings_a_new_wave) {
    std::string script = start_of_game + "button-down left\n";
    constexpr int snapshots = 40;
    for (int k = 0; k < snapshots; ++k) script += "wait 80\n" + save("volley" + std::to_string(k));
    script += "button-up left\n"
              "wait 2000\n" +
              save("after_volley") +
              "press space\n"
              "wait 300\n" +
              save("new_wave") + end_of_game;
    const program_run run = play(script);
    EXPECT_EQ(run.exit_code, 0) << run.output;

    const std::vector<rgb> burning = explosion_colours();
    ASSERT_FALSE(burning.empty());
    int exploding = 0;
    for (int k = 0; k < snapshots; ++k)
        exploding += shows_explosion(picture("volley" + std::to_string(k)), burning);
    EXPECT_GT(exploding, 0);
    EXPECT_NE(run.errors.find("speaker: 200 Hz"), std::string::npos) << run.errors;

    const screen_picture after = picture("after_volley");
    ASSERT_EQ(after.width, 320) << run.output;
    EXPECT_LT(walking_aliens(after), aliens_in_wave);
    EXPECT_FALSE(shows_explosion(after, burning));

    const screen_picture fresh = picture("new_wave");
    EXPECT_EQ(walking_aliens(fresh), aliens_in_wave);
    EXPECT_EQ(ship_columns(fresh), std::vector<int>{160});
}

} // namespace
