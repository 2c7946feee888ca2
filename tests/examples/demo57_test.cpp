// Runs the scrolling set-ups demo headless from a script, once for each set-up of its menu, and
// checks what a user sees: the introduction and menu, every window's buffer on the screen at
// its place, each slot scrolled by its own speed (slot k by (k + 1) x 4 pixels a frame, held to
// its map), each layer drawn over the buffer it belongs to, and the closing report.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

#include "map_file.h"
#include "run_directory.h"
#include "sprite_screen.h"

namespace {

const std::string introduction_start = "ZBK v5.0  Scrolling Possibilities Demo\n"
                                       "This demo is meant to show the versatility of ZBK's "
                                       "scrolling\n"
                                       "library.  It does not show all of the possible scrolling "
                                       "combinations\n"
                                       "but it gives you some setups that you can base a game "
                                       "around.\n\n";
const std::string menu = "Choose your scrolling setup:\n\n"
                         "[0] 4 windows\n"
                         "[1] 1 window, 1 scrolling level\n"
                         "[2] 1 window, 2 scrolling levels\n"
                         "[3] 1 window, 3 scrolling levels\n"
                         "[4] 1 window, 4 scrolling levels\n"
                         "[5] 2 windows, 1 scrolling level, vertical\n"
                         "[6] 2 windows, 2 scrolling levels, vertical\n"
                         "[7] 2 windows, 1 scrolling level, horizontal\n"
                         "[8] 2 windows, 2 scrolling levels, horizontal\n"
                         "[9] 2 windows, 1 with 3 levels, the other with 1 level\n"
                         "Enter your setup:";

constexpr int own = -1;
struct layer_setup {
    int set = 0, width = 0, height = 0, parent = own, screen_x = 0, screen_y = 0;
};
const layer_setup setups[10][4] = {
    {{3, 128, 96, own, 0, 0},
     {2, 128, 96, own, 128, 0},
     {3, 128, 96, own, 0, 100},
     {4, 128, 96, own, 128, 100}},
    {{4, 320, 192, own, 0, 0}, {}, {}, {}},
    {{4, 320, 192, own, 0, 0}, {2, 320, 192, 0}, {}, {}},
    {{1, 256, 192, own, 0, 0}, {2, 256, 192, 0}, {3, 256, 192, 0}, {}},
    {{1, 256, 192, own, 0, 0}, {3, 256, 192, 0}, {2, 256, 192, 0}, {4, 256, 192, 0}},
    {{1, 128, 192, own, 0, 0}, {2, 128, 192, own, 128, 0}, {}, {}},
    {{1, 128, 192, own, 0, 0}, {2, 128, 192, own, 128, 0}, {3, 128, 192, 0}, {4, 128, 192, 1}},
    {{3, 320, 96, own, 0, 0}, {2, 320, 96, own, 0, 100}, {}, {}},
    {{3, 320, 96, own, 0, 0}, {2, 320, 96, own, 0, 100}, {3, 320, 96, 0}, {4, 320, 96, 1}},
    {{3, 128, 192, own, 0, 0}, {2, 128, 192, 0}, {4, 128, 192, 0}, {4, 128, 192, own, 128, 0}},
};
const char *const slot_maps[4] = {"test4.zmp", "test3.zmp", "test2.zmp", "test1.zmp"};

// Answers the menu, then holds all four arrow keys (Down and Right win) for some frames at the
// display's pace, releases them (Right before Down, so that the keys may have scrolled a
// few frames more down than right) and saves the screen, which then stands still. However many
// frames that is, one count of them across and one down must give every slot's view; the slower
// slots usually stop before their map's end, so that the counts show their speeds.
std::string script(const run_directory &directory, const std::string &answer) {
    return "wait-text \"Enter your setup:\"\ntype " + answer +
           "\\n\nwait-mode 13\nwait 300\n"
           "hold up\nhold left\nhold down\nhold right\nwait 150\n"
           "release left\nrelease up\nrelease right\nrelease down\nwait 300\n" +
           directory.save("screen") + "hold esc\nwait-mode 3\nwait 200\nquit\n";
}

program_run play(const run_directory &directory, const std::string &answer) {
    return run_headless(ZBK_BINARY_DIR "/examples/demo57", directory.path(),
                        script(directory, answer), "ZBK_CPU_SPEED=paced");
}

// R2, with a frame rate of frames over seconds; gives the frame count.
int expect_report(const std::string &output) {
    const std::regex report(R"(Number of Frames: (\d+)\nTime elapsed: +(\d+\.\d\d) seconds\n)"
                            R"(Frame Rate: +(\d+\.\d+)\n$)");
    std::smatch numbers;
    EXPECT_TRUE(std::regex_search(output, numbers, report)) << output;
    if (numbers.empty()) return 0;
    const double frames = std::stod(numbers[1]), seconds = std::stod(numbers[2]);
    if (seconds > 0) {
        EXPECT_NEAR(std::stod(numbers[3]), frames / seconds, frames / seconds * 0.01);
    }
    return int(frames);
}

using frame_counts = std::pair<int, int>;

class demo57_setup : public ::testing::TestWithParam<int> {
  protected:
    demo57_setup() {
        for (int set = 1; set <= 4; ++set)
            sets_[set - 1] = std::make_unique<sprite_file_images>(
                directory_.path() / ("test" + std::to_string(set) + ".spr"), 5);
        for (int slot = 0; slot < 4; ++slot)
            maps_[slot] = read_map_file(directory_.path() / slot_maps[slot]);
    }

    const sprite_file_images &set_of(const layer_setup &layer) const {
        return *sets_[size_t(layer.set - 1)];
    }

    // Where slot k's view stands after n frames of 16 pixels a key, across or down: (k + 1) x 4 n,
    // held to the last position its map allows.
    int view(int slot, const layer_setup &layer, int n, bool across) const {
        const block *tile = set_of(layer).image(1);
        const int size = across ? tile->width : tile->height;
        const int tiles = (across ? layer.width : layer.height) / size;
        const int map_tiles = across ? maps_[slot].columns : maps_[slot].rows;
        return std::min(4 * (slot + 1) * n, map_tiles * size - tiles * size);
    }

    // The colour index slot k shows at pixel (x, y) of its window after frames.first across and
    // frames.second down; 0 where its tile has colour 0 there.
    uint8_t layer_pixel(int slot, const layer_setup &layer, frame_counts n, int x, int y) const {
        const int wx = view(slot, layer, n.first, true) + x;
        const int wy = view(slot, layer, n.second, false) + y;
        const block *first = set_of(layer).image(1);
        const int w = first->width, h = first->height;
        const block *image = set_of(layer).image(maps_[slot].tile(wx / w, wy / h));
        return block_pixels(image)[wy % h * w + wx % w];
    }

    // Whether every own buffer shows on the screen as its slot and the layers over it stand
    // after those frames.
    bool shows_after(const screen_picture &screen, int setup, frame_counts n) const {
        const auto &layers = setups[setup];
        for (int slot = 0; slot < 4; ++slot) {
            const layer_setup &window = layers[slot];
            if (window.set == 0 || window.parent != own) continue;
            for (int y = 0; y < window.height; ++y) {
                for (int x = 0; x < window.width; ++x) {
                    uint8_t colour = layer_pixel(slot, window, n, x, y);
                    for (int over = slot + 1; over < 4; ++over) {
                        if (layers[over].set == 0 || layers[over].parent != slot) continue;
                        const uint8_t top = layer_pixel(over, layers[over], n, x, y);
                        if (top != 0) colour = top;
                    }
                    if (!same_colour(screen.at(window.screen_x + x, window.screen_y + y),
                                     set_of(window).colour(colour)))
                        return false;
                }
            }
        }
        return true;
    }

    // Frames after which every slot of the set-up stands at its map's end, across or down: more
    // frames show the same.
    int frames_to_the_end(int setup, bool across) const {
        int most = 0;
        for (int slot = 0; slot < 4; ++slot) {
            const layer_setup &layer = setups[setup][slot];
            if (layer.set == 0) continue;
            const int end = view(slot, layer, 1 << 14, across);
            most = std::max(most, (end + 4 * (slot + 1) - 1) / (4 * (slot + 1)));
        }
        return most;
    }

    std::optional<frame_counts> frames_shown(const screen_picture &screen, int setup) const {
        for (int across = 0; across <= frames_to_the_end(setup, true); ++across)
            for (int down = 0; down <= frames_to_the_end(setup, false); ++down)
                if (shows_after(screen, setup, {across, down})) return frame_counts{across, down};
        return std::nullopt;
    }

    run_directory directory_{"demo57"};
    std::unique_ptr<sprite_file_images> sets_[4];
    map_file maps_[4];
};

TEST_P(demo57_setup, scrolls_each_slot_at_its_own_speed_and_draws_layers_over_their_buffer) {
    const int setup = GetParam();
    const program_run run = play(directory_, std::to_string(setup));
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(run.output.find(introduction_start), 0u) << run.output;
    EXPECT_NE(run.output.find(menu), std::string::npos) << run.output;

    const screen_picture screen = read_picture(directory_.picture_path("screen"));
    ASSERT_EQ(screen.width, 320);
    const std::optional<frame_counts> frames = frames_shown(screen, setup);
    ASSERT_TRUE(frames) << "the screen shows the slots at no common frame count";
    EXPECT_GE(frames->first, 1) << "the keys did not scroll";
    EXPECT_GE(expect_report(run.output), std::max(frames->first, frames->second));
}

INSTANTIATE_TEST_SUITE_P(every_setup, demo57_setup, ::testing::Range(0, 10));

// A number outside the menu opens no window: the screen stays black until Esc, and the report
// follows.
TEST(demo57_run, a_setup_outside_the_menu_shows_nothing_and_still_reports) {
    for (const char *answer : {"10", "-1"}) {
        const run_directory directory("demo57");
        const program_run run = play(directory, answer);
        ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
        const screen_picture screen = read_picture(directory.picture_path("screen"));
        ASSERT_EQ(screen.width, 320);
        int lit = 0;
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x) lit += screen.at(x, y) != rgb{0, 0, 0};
        EXPECT_EQ(lit, 0) << answer;
        EXPECT_GE(expect_report(run.output), 1) << answer;
    }
}

} // namespace
