// Plays the brick game headless with a scripted mouse and checks what a player sees: the
// messages, the playfield and its wall of bricks, the ball's path, a rally that knocks bricks
// out, and the right button alone ending the game.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "headless_run.h"
#include "run_directory.h"
#include "sprite_screen.h"

namespace {

const std::string introduction = "ZBK Example #60\n\n"
                                 "This program demonstrates use of the sprite library to create "
                                 "a simple\n"
                                 "WALLBASH game. The user moves a paddle with the mouse and hits "
                                 "the ball\n"
                                 "around the screen, trying to knock out the bricks.\n"
                                 "Clicking the right mouse button will quit.\n"
                                 "\nPress any key\n";

constexpr int paddle_image = 1, ball_image = 2, brick_image = 3, logo_image = 4;

// The prompt answered and the game on the screen with the paddle at (x, y). The game places the
// pointer at (160, 150) as it starts, so the move is made again, well after that.
std::string start_of_game_with_paddle_at(int x, int y) {
    const std::string move = "mouse " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return "wait-text \"Press any key\"\n"
           "press space\n"
           "wait-mode 13\n"
           "wait 300\n" +
           move + "wait 300\n" + move + "wait 300\n" + move;
}
const std::string right_click = "button-down right\n"
                                "wait 100\n"
                                "button-up right\n"
                                "wait-mode 3\n";

class demo60_run : public ::testing::Test {
  protected:
    program_run play(const std::string &script, const std::string &environment = "") {
        return run_headless(ZBK_BINARY_DIR "/examples/demo60", directory_.path(), script,
                            environment);
    }
    screen_picture picture(const std::string &name) const {
        return read_picture(directory_.picture_path(name));
    }

    // Bricks the screen shows in their cells (rows 1-9, columns 1-27), by image.
    std::array<int, 5> bricks_shown(const screen_picture &screen) const {
        std::array<int, 5> counts{};
        for (int r = 1; r <= 9; ++r)
            for (int c = 1; c <= 27; ++c)
                for (int n : {brick_image, logo_image})
                    if (shown_share(screen, images_, n, 57 + 7 * c, 20 + 5 * r) == 1.0)
                        counts[size_t(n)] += 1;
        return counts;
    }

    run_directory directory_{"demo60"};
    sprite_file_images images_{directory_.path() / "break.spr", 30};
};

// The ball's places while it meets nothing but the floor: from (160, 100) at (1.1, 1.3) a
// frame, in single precision, back at the start whenever its drawn y passes 186.
std::set<std::array<int, 2>> free_ball_places() {
    std::set<std::array<int, 2>> places;
    float bx = 160.0f, by = 100.0f;
    const float dx = 1.1f, dy = 1.3f;
    for (int frame = 0; frame < 400; ++frame) {
        bx += dx;
        by += dy;
        const int x = int(bx), y = int(by);
        places.insert({x, y});
        if (y > 186) bx = 160.0f, by = 100.0f;
    }
    return places;
}

// FNV-1a over the screen's pixels outside the rectangle at (x, y) of the given size.
uint64_t checksum_outside(const screen_picture &screen, int x, int y, int width, int height) {
    uint64_t hash = 14695981039346656037ull;
    for (int sy = 0; sy < screen.height; ++sy) {
        for (int sx = 0; sx < screen.width; ++sx) {
            if (sx >= x && sx < x + width && sy >= y && sy < y + height) continue;
            for (int value : screen.at(sx, sy)) hash = (hash ^ uint64_t(value)) * 1099511628211ull;
        }
    }
    return hash;
}

TEST_F(demo60_run, without_a_mouse_driver_it_says_so_waits_for_a_key_and_ends_with_code_1) {
    const program_run run = play("wait-text \"Press any key\" 5000\n"
                                 "press space\n"
                                 "wait 2000\n"
                                 "quit 99\n",
                                 "ZBK_MOUSE=none");
    EXPECT_EQ(run.exit_code, 1) << run.errors;
    EXPECT_EQ(run.output, "Mouse not detected.  You need a mouse for this example program\n"
                          "Press any key\n");
}

// With the paddle parked far left the ball falls from the centre again and again. Apart from
// the ball the screen is fixed: the bands, the playfield in its frame, the full wall with its
// logo and the paddle at the pointer; the ball stands on its free path. A picture is taken while
// the game draws, so it may catch the ball half moved: of a few pictures the first that shows one
// whole ball is checked.
TEST_F(demo60_run, the_playfield_the_wall_and_the_ball_falling_past_a_parked_paddle) {
    constexpr int pictures = 10;
    std::string script = start_of_game_with_paddle_at(60, 179);
    for (int k = 0; k < pictures; ++k)
        script += "wait 150\n" + directory_.save("parked" + std::to_string(k));
    const program_run run = play(script + right_click + "quit\n");
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(run.output, "Mouse with 3 buttons detected.\n" + introduction);

    screen_picture screen;
    std::vector<std::array<int, 2>> balls;
    for (int k = 0; k < pictures && balls.size() != 1; ++k) {
        screen = picture("parked" + std::to_string(k));
        ASSERT_EQ(screen.width, 320);
        balls = places_showing(screen, images_, ball_image);
    }
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_TRUE(free_ball_places().contains(balls[0])) << balls[0][0] << "," << balls[0][1];

    const std::array<int, 5> bricks = bricks_shown(screen);
    EXPECT_EQ(bricks[brick_image], 192);
    EXPECT_EQ(bricks[logo_image], 51);
    EXPECT_EQ(places_showing(screen, images_, paddle_image),
              (std::vector<std::array<int, 2>>{{60, 179}}));
    // The rest of the screen, without the ball's whole path (a picture taken as the lost ball
    // comes back may hold pieces of it at both ends). To renew after break.spr or the scene
    // changed on purpose: look at the picture in the kept run directory and take the checksum
    // the failure prints.
    const uint64_t rest = checksum_outside(screen, 160, 100, 86, 100);
    EXPECT_EQ(rest, 0x9e23ce33ee1572a9ull)
        << "the screen outside the ball has checksum 0x" << std::hex << rest;
}

// The paddle held where the ball first comes down sends it up the right side, off the right
// wall and into the wall of bricks, which loses bricks.
TEST_F(demo60_run, a_rally_off_the_paddle_knocks_bricks_out) {
    const program_run run = play(start_of_game_with_paddle_at(200, 170) + "wait 4000\n" +
                                 directory_.save("rally") + right_click + "quit\n");
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const screen_picture screen = picture("rally");
    ASSERT_EQ(screen.width, 320);
    const std::array<int, 5> bricks = bricks_shown(screen);
    EXPECT_LT(bricks[brick_image] + bricks[logo_image], 243);
    EXPECT_GT(bricks[brick_image] + bricks[logo_image], 200);
}

// Both buttons together do not end the game; the right one alone does, printing nothing more.
TEST_F(demo60_run, only_the_right_button_alone_ends_the_game) {
    const program_run run = play(start_of_game_with_paddle_at(160, 150) +
                                 "button-down left\n"
                                 "button-down right\n"
                                 "wait 400\n" +
                                 directory_.save("both") +
                                 "button-up left\n"
                                 "wait-mode 3\n"
                                 "button-up right\n"
                                 "quit\n");
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(picture("both").width, 320) << "the game ended with both buttons down";
    EXPECT_EQ(run.output, "Mouse with 3 buttons detected.\n" + introduction);
}

} // namespace
