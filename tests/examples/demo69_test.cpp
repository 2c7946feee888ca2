// Runs the parallax demo over a picture headless from a script and checks what a user sees: the
// introduction, the tile layer over the 640x400 picture at the start of the map and at its far
// corner, where the picture has moved by the view times its scale, so that both layers reach
// their far edges together, and nothing printed at the end.
#include <gtest/gtest.h>

#include <string>

#include "machine.h"
#include "map_file.h"
#include "run_directory.h"
#include "sprite_screen.h"

namespace {

const std::string introduction = "ZBK Example #69\n\n"
                                 "This program uses the scrolling library to create a parallax "
                                 "scrolling\n"
                                 "world with two layers.  The background layer is a 640x400 "
                                 "bitmap.\n"
                                 "Use the arrow keys to move around and ESC will exit.\n"
                                 "\nPress any key to begin.\n";

constexpr int window_width = 18 * 16, window_height = 12 * 16;

struct picture_block {
    // Reading with the toolkit starts this process's machine: on the virtual clock, as other
    // cases need it.
    explicit picture_block(const std::filesystem::path &file) {
        virtual_pc::use_virtual_clock();
        image = zfetchpcx(file.c_str(), colours);
    }
    ~picture_block() { zdiscardblock(image); }
    picture_block(const picture_block &) = delete;
    picture_block &operator=(const picture_block &) = delete;
    palette colours{};
    block *image = nullptr;
};

class demo69_run : public ::testing::Test {
  protected:
    program_run play(const std::string &steps) {
        const std::string script = "wait-text \"Press any key to begin.\"\npress space\n"
                                   "wait-mode 13\nwait 300\n" +
                                   steps + "hold esc\nwait-mode 3\nwait 200\nquit\n";
        return run_headless(ZBK_BINARY_DIR "/examples/demo69", directory_.path(), script);
    }

    int limit(bool across) const {
        return across ? 16 * map_.columns - window_width + 1 : 16 * map_.rows - window_height + 1;
    }
    // The picture's offset at a view: the view times the picture's size beyond one window over
    // the layer's scroll limit, in single precision, truncated.
    int picture_offset(int view, bool across) const {
        const int beyond =
            across ? picture_.image->width - window_width : picture_.image->height - window_height;
        return int(float(view) * (float(beyond) / float(limit(across))));
    }

    // Share of the window's pixels that show the tile layer with its view at (world_x, world_y)
    // over the picture moved by (offset_x, offset_y); the balls cover the rest.
    double layers_share(const screen_picture &screen, int world_x, int world_y, int offset_x,
                        int offset_y) const {
        int shown = 0;
        for (int y = 0; y < window_height; ++y) {
            for (int x = 0; x < window_width; ++x) {
                const int wx = world_x + x, wy = world_y + y;
                const block *tile = tiles_.image(map_.tile(wx / 16, wy / 16));
                uint8_t colour = tile ? block_pixels(tile)[wy % 16 * 16 + wx % 16] : 0;
                if (colour == 0)
                    colour = block_pixels(
                        picture_.image)[(offset_y + y) * picture_.image->width + offset_x + x];
                shown += same_colour(screen.at(x, y), tiles_.colour(colour));
            }
        }
        return double(shown) / (window_width * window_height);
    }

    run_directory directory_{"demo69"};
    sprite_file_images tiles_{directory_.path() / "parafron.spr", 255};
    map_file map_ = read_map_file(directory_.path() / "paramapf.zmp");
    picture_block picture_{directory_.path() / "ship.pcx"};
};

TEST_F(demo69_run, the_picture_moves_in_proportion_to_the_tile_layer_to_the_far_corner) {
    const program_run run = play(directory_.save("start") +
                                 "hold right\nhold down\nwait 1500\nrelease right\n"
                                 "release down\nwait 200\n" +
                                 directory_.save("end"));
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(run.output, introduction) << "nothing is printed at the end";
    ASSERT_NE(picture_.image, nullptr);
    ASSERT_EQ(picture_.image->width, 640);

    // At view (0, 0) the picture's top-left pixel is at the window's.
    const screen_picture start = read_picture(directory_.picture_path("start"));
    ASSERT_EQ(start.width, 320);
    EXPECT_GT(layers_share(start, 0, 0, 0, 0), 0.97);

    // The view stops at the layer's scroll limits; the layer at one less (the engine's clamp),
    // the picture at the view times its scale: its far edges then meet the window's.
    const int view_x = limit(true), view_y = limit(false);
    const int offset_x = picture_offset(view_x, true), offset_y = picture_offset(view_y, false);
    EXPECT_GE(offset_x, 640 - window_width - 1);
    EXPECT_LE(offset_x, 640 - window_width);
    EXPECT_GE(offset_y, 400 - window_height - 1);
    const screen_picture end = read_picture(directory_.picture_path("end"));
    ASSERT_EQ(end.width, 320);
    EXPECT_GT(layers_share(end, view_x - 1, view_y - 1, offset_x, offset_y), 0.97);
}

// Holding Left at view 0 keeps both layers still; Up likewise.
TEST_F(demo69_run, holding_left_and_up_at_the_start_keeps_the_layers_still) {
    const program_run run = play("hold left\nhold up\nwait 500\n" + directory_.save("held") +
                                 "release left\n"
                                 "release up\n");
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const screen_picture held = read_picture(directory_.picture_path("held"));
    ASSERT_EQ(held.width, 320);
    EXPECT_GT(layers_share(held, 0, 0, 0, 0), 0.97);
}

} // namespace
