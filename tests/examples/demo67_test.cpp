// Runs the mini-map demo headless from a script and checks what a user sees: the introduction
// and prompts, the main window over the map, the mini-map of one pixel a tile in each tile's
// most frequent colour in the top right corner, its cross, and the position printed top left,
// at the map's start and at its far corner.
#include <gtest/gtest.h>

#include <string>

#include "map_file.h"
#include "run_directory.h"
#include "sprite_screen.h"
#include "text_model.h"

namespace {

namespace fs = std::filesystem;

const std::string introduction =
    "ZBK Example #67\n\n"
    "This scrolling example shows how to draw directly on the scrolling window.\n"
    "It makes a reduced size map by creating 1x1 tiles with the most common\n"
    "color found in each large tile.  This small window is displayed at the top\n"
    "right corner, overtop the main scrolling window.  As well, a cross shows\n"
    "the current viewing position in both windows.\n"
    "\n\nWindow Width (2-20):20\n"
    "\nWindow Height (2-12):12\n";

constexpr int mini_size = 32, mini_left = 20 * 16 - mini_size - 5, mini_top = 5;
constexpr int cross_colour = 1, vent_tile = 49;

// The most frequent colour of a tile image, the higher colour number on a tie.
uint8_t dominant_colour(const block *image) {
    int counts[256] = {};
    for (int i = 0; i < image->width * image->height; ++i) ++counts[block_pixels(image)[i]];
    int best = 0;
    for (int colour = 0; colour < 256; ++colour)
        if (counts[colour] >= counts[best]) best = colour;
    return uint8_t(best);
}

class demo67_run : public ::testing::Test {
  protected:
    demo67_run()
        : tiles_(directory_.path() / "munchmap.spr", 255),
          map_(read_map_file(directory_.path() / "mun.zmp")) {}

    program_run play(const std::string &moves) {
        const std::string script = "wait-text \"Window Width (2-20):\"\ntype 20\\n\n"
                                   "wait-text \"Window Height (2-12):\"\ntype 12\\n\n"
                                   "wait-mode 13\nwait 300\n" +
                                   moves + "hold esc\nwait-mode 3\nwait 200\nquit\n";
        return run_headless(ZBK_BINARY_DIR "/examples/demo67", directory_.path(), script);
    }

    // The printed position: every ink pixel of its ROM-font glyphs in the cross colour.
    void expect_position_text(const screen_picture &screen, const std::string &text) const {
        for (size_t i = 0; i < text.size(); ++i) {
            const glyph_rows glyph = rom_glyph(text[i]);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    if (glyph[size_t(y)][size_t(x)] == '#') {
                        ASSERT_TRUE(
                            same_colour(screen.at(8 * int(i) + x, y), tiles_.colour(cross_colour)))
                            << "\"" << text << "\" is not printed at the top left";
                    }
        }
    }

    // The mini-map's pixels with its view at map cell (column, row): each cell's dominant colour,
    // but where the cross stands.
    void expect_mini_map(const screen_picture &screen, int column, int row,
                         const std::vector<std::array<int, 2>> &cross) const {
        int wrong = 0;
        for (int y = 0; y < mini_size; ++y) {
            for (int x = 0; x < mini_size; ++x) {
                bool on_cross = false;
                for (const auto &at : cross) on_cross |= at == std::array<int, 2>{x, y};
                const uint8_t colour =
                    on_cross ? cross_colour
                             : dominant_colour(tiles_.image(map_.tile(column + x, row + y)));
                wrong +=
                    !same_colour(screen.at(mini_left + x, mini_top + y), tiles_.colour(colour));
            }
        }
        EXPECT_EQ(wrong, 0) << "mini-map pixels not in their tiles' colours";
    }

    // Share of window 0's pixels below the text and left of the mini-map that show the map's
    // tiles with the view at world (view_x, view_y); figures and items cover the rest.
    double map_share(const screen_picture &screen, int view_x, int view_y) const {
        int shown = 0, all = 0;
        for (int y = 8; y < 192; ++y) {
            for (int x = 0; x < mini_left - 1; ++x, ++all) {
                const int wx = view_x + x, wy = view_y + y;
                const block *image = tiles_.image(map_.tile(wx / 16, wy / 16));
                const uint8_t colour = block_pixels(image)[wy % 16 * 16 + wx % 16];
                shown += same_colour(screen.at(x, y), tiles_.colour(colour));
            }
        }
        return double(shown) / all;
    }

    run_directory directory_{"demo67"};
    sprite_file_images tiles_;
    map_file map_;
};

TEST_F(demo67_run, shows_the_map_its_mini_map_and_the_position_at_both_ends_of_the_map) {
    const program_run run = play(directory_.save("start") +
                                 "hold right\nhold down\nwait 1500\nrelease right\n"
                                 "release down\nwait 200\n" +
                                 directory_.save("end"));
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(run.output, introduction) << "nothing is printed after the game";
    ASSERT_EQ(map_.columns, 100);
    ASSERT_EQ(map_.rows, 40);

    const screen_picture start = read_picture(directory_.picture_path("start"));
    ASSERT_EQ(start.width, 320);
    expect_position_text(start, "X: 0  Y:0");
    // The position (0, 0) is mini pixel (0, 0): the cross's arms left of and above it are cut.
    expect_mini_map(start, 0, 0, {{0, 0}, {1, 0}, {0, 1}});
    EXPECT_GT(map_share(start, 0, 0), 0.9);

    // At the far corner the position stops one pixel past the map, (1600, 640); both windows
    // stop at the engine's clamp and both crosses lie just outside them.
    const screen_picture end = read_picture(directory_.picture_path("end"));
    ASSERT_EQ(end.width, 320);
    expect_position_text(end, "X: 1600  Y:640");
    expect_mini_map(end, map_.columns - mini_size, map_.rows - mini_size, {});
    EXPECT_GT(map_share(end, 1600 - 320, 640 - 192), 0.9);
}

// The vent tile has colours 3 and 7 in equal numbers: its mini tile takes the higher, 7. The
// level holds one in the far corner's view.
TEST_F(demo67_run, a_tile_of_two_equally_frequent_colours_shows_the_higher_one) {
    EXPECT_EQ(dominant_colour(tiles_.image(vent_tile)), 7);
    int vents = 0;
    for (int y = 0; y < mini_size; ++y)
        for (int x = 0; x < mini_size; ++x)
            vents +=
                map_.tile(map_.columns - mini_size + x, map_.rows - mini_size + y) == vent_tile;
    EXPECT_GT(vents, 0) << "no vent in the mini-map's last view";
}

} // namespace
