// Runs the tile animation demo headless from a script and checks what a user sees: the
// introduction, the 10x10-tile window with every fan on tile 7 in one of the six fan images and
// every stream cell in one phase of the ten-slice rotation, both animations on the same frame
// count, the still tiles (the six fan tiles used directly among them) unchanged, and the window
// scrolled by the keys.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "map_file.h"
#include "run_directory.h"
#include "sprite_screen.h"

namespace {

const std::string introduction =
    "ZBK Example #65\n\n"
    "Tile Animation!\n"
    "This example shows two method of animating tiles within a scrolling window.\n"
    "The first technique is to reserve a tile number for the animated tile.\n"
    "The pointer contained in the tile array will be changed, so each time the\n"
    "screen is drawn a new image represents that tile.  If you look at the\n"
    "anim.spr file, I've set up the first animating tile in positions 1-6.\n"
    "The seventh position is the tile I will animate, and is the same image\n"
    "as tile 1.  This lets you draw the map using tile 7.  If you use tiles\n"
    "1 to 6 on the map, they will not animate under this method.  Since tile\n"
    "seven's image pointer is going to change, we have to free the original\n"
    "image first.\n"
    "Use the arrow keys to scroll and ESC quits.\n"
    "\nPress any key to begin.\n";

constexpr int reserved_tile = 7, first_rotating = 8, rotating_tiles = 10, window_tiles = 10;

// What one screen shows in the window at a view on the tile grid.
struct animation_phases {
    std::set<int> fan_images;    // the images the tile-7 cells show
    std::set<int> stream_phases; // how far the rotation of tiles 8-17 has gone, 0-9
    int still_cells_wrong = 0;   // other cells that do not show their own tile's image
    bool whole() const { return fan_images.size() == 1 && stream_phases.size() == 1; }
};

// The frame count n modulo 30 of a whole picture: n mod 6 is the fan image less 1, n mod 10 the
// stream phase.
int frame_count_modulo_30(const animation_phases &seen) {
    for (int n = 0; n < 30; ++n)
        if (n % 6 == *seen.fan_images.begin() - 1 && n % 10 == *seen.stream_phases.begin())
            return n;
    return -1;
}

class demo65_run : public ::testing::Test {
  protected:
    program_run play(const std::string &steps) {
        const std::string script = "wait-text \"Press any key to begin.\"\npress space\n"
                                   "wait-mode 13\nwait 300\n" +
                                   steps + "hold esc\nwait-mode 3\nwait 200\nquit\n";
        return run_headless(ZBK_BINARY_DIR "/examples/demo65", directory_.path(), script);
    }

    std::optional<int> image_shown(const screen_picture &screen, int first, int count, int x,
                                   int y) const {
        for (int n = first; n < first + count; ++n)
            if (shown_share(screen, tiles_, n, x, y) == 1.0) return n;
        return std::nullopt;
    }

    animation_phases phases(const screen_picture &screen, int view_column) const {
        animation_phases seen;
        for (int r = 0; r < window_tiles; ++r) {
            for (int c = 0; c < window_tiles; ++c) {
                const int tile = map_.tile(view_column + c, r), x = 16 * c, y = 16 * r;
                if (tile == reserved_tile) {
                    seen.fan_images.insert(image_shown(screen, 1, 6, x, y).value_or(-1));
                } else if (tile >= first_rotating && tile < first_rotating + rotating_tiles) {
                    const auto shown = image_shown(screen, first_rotating, rotating_tiles, x, y);
                    seen.stream_phases.insert(
                        shown ? (*shown - tile + rotating_tiles) % rotating_tiles : -1);
                } else {
                    seen.still_cells_wrong += shown_share(screen, tiles_, tile, x, y) != 1.0;
                }
            }
        }
        return seen;
    }

    // After n frames tile 7 shows image (n mod 6) + 1 and the rotation stands at n mod 10: both
    // follow from one n only when image - 1 and the phase are both even or both odd.
    void expect_one_frame_count(const animation_phases &seen, const std::string &picture) const {
        ASSERT_TRUE(seen.whole()) << picture;
        const int fan = *seen.fan_images.begin(), stream = *seen.stream_phases.begin();
        EXPECT_GE(fan, 1) << picture;
        EXPECT_GE(stream, 0) << picture;
        EXPECT_EQ((fan - 1) % 2, stream % 2)
            << picture << ": fan image " << fan << ", stream phase " << stream;
        EXPECT_EQ(seen.still_cells_wrong, 0) << picture;
    }

    run_directory directory_{"demo65"};
    sprite_file_images tiles_{directory_.path() / "anim.spr", 99};
    map_file map_ = read_map_file(directory_.path() / "anim.zmp");
};

TEST_F(demo65_run, animates_the_reserved_tile_and_the_rotating_run_frame_by_frame) {
    constexpr int pictures = 6;
    std::string steps;
    for (int i = 0; i < pictures; ++i)
        steps += directory_.save("still" + std::to_string(i)) + "wait 37\n";
    const program_run run = play(steps);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(run.output, introduction);

    // A picture may be taken while the window is copied; the others show one frame whole. The
    // pictures are 37 ms apart, two or three frames of the display: from one whole picture to
    // the next the frame count (modulo 30, from the two phases) goes on by a few frames.
    std::set<int> frames_seen;
    std::optional<int> last_frame;
    int whole = 0;
    for (int i = 0; i < pictures; ++i) {
        const std::string name = "still" + std::to_string(i);
        const screen_picture screen = read_picture(directory_.picture_path(name));
        ASSERT_EQ(screen.width, 320);
        const animation_phases seen = phases(screen, 0);
        if (!seen.whole()) continue;
        ++whole;
        expect_one_frame_count(seen, name);
        const int frame = frame_count_modulo_30(seen);
        if (last_frame) {
            const int advance = (frame - *last_frame + 30) % 30;
            EXPECT_TRUE(advance >= 1 && advance <= 10) << name << ": " << advance << " frames on";
        }
        last_frame = frame;
        frames_seen.insert(frame);
    }
    EXPECT_GE(whole, pictures - 2);
    EXPECT_GE(frames_seen.size(), 3u) << "the tiles do not animate while the window stands";
}

// Right with Left held too wins and scrolls to the map's right end; Up and Down together cancel,
// so the view stays on the top row. The tiles go on animating there.
TEST_F(demo65_run, the_keys_scroll_right_when_both_ways_are_held_and_not_at_all_up_and_down) {
    const program_run run = play("hold right\nhold left\nhold up\nhold down\nwait 2500\n" +
                                 directory_.save("end0") + "wait 37\n" + directory_.save("end1"));
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const int last_view_column = map_.columns - window_tiles;
    int whole = 0;
    for (const char *name : {"end0", "end1"}) {
        const screen_picture screen = read_picture(directory_.picture_path(name));
        ASSERT_EQ(screen.width, 320);
        const animation_phases seen = phases(screen, last_view_column);
        if (!seen.whole()) continue;
        ++whole;
        expect_one_frame_count(seen, name);
        int lit_outside = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 160; x < 320; ++x) lit_outside += screen.at(x, y) != rgb{0, 0, 0};
        EXPECT_EQ(lit_outside, 0) << name << ": the screen beside the window is not black";
    }
    EXPECT_GE(whole, 1);
}

} // namespace
