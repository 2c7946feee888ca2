// Runs the parallax demo with map saving headless from a script and checks what a user sees and
// gets: the introduction, the two layers and the balls, the maps that S saves (read back here
// with a reader of our own: the grids and tables as loaded, the objects where they drifted to),
// maps that L loads shown and saved again as they were, and the closing report.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "map_file.h"
#include "run_directory.h"
#include "sprite_screen.h"

namespace {

namespace fs = std::filesystem;

const std::string introduction =
    "ZBK Example #56\n\n"
    "This program uses the scrolling library to create a parallax scrolling\n"
    "world with two layers.  There are three kinds of objects in the world\n"
    "clouds, yellow balls (wearing shades) that move behind the front layer,\n"
    "and yellow balls that move in front.  Use the arrow keys to move around\n"
    "and ESC will exit.\n"
    "You can also save and load the map by pressing S and L.\n"
    "\nPress any key to begin\n";

constexpr int map_magic = 0x230F;

program_run play(const run_directory &directory, const std::string &steps) {
    const std::string script = "wait-text \"Press any key to begin\"\npress space\n"
                               "wait-mode 13\nwait 300\n" +
                               steps + "hold esc\nwait-mode 3\nwait 200\nquit\n";
    return run_headless(ZBK_BINARY_DIR "/examples/demo56", directory.path(), script);
}

// R3: frames, seconds at 70 ticks a second, and frames over seconds.
void expect_report(const std::string &output) {
    const std::regex report(R"(\nFrames completed: (\d+)\nSeconds elapsed:  ([0-9.e+-]+)\n)"
                            R"(FPS: ([0-9.e+-]+)\n$)");
    std::smatch numbers;
    ASSERT_TRUE(std::regex_search(output, numbers, report)) << output;
    const double frames = std::stod(numbers[1]), seconds = std::stod(numbers[2]);
    EXPECT_GT(frames, 0);
    EXPECT_GT(seconds, 0.3);
    EXPECT_NEAR(std::stod(numbers[3]), frames / seconds, frames / seconds * 1e-4);
}

// Every used record kept its flags and image, and a position on the map; clouds keep their
// height.
void expect_objects_moved_on(const map_file &saved, const map_file &loaded, bool clouds, int width,
                             int height) {
    ASSERT_LE(saved.objects.size(), loaded.objects.size());
    for (size_t i = 0; i < saved.objects.size(); ++i) {
        const mapobject &now = saved.objects[i], &before = loaded.objects[i];
        EXPECT_EQ(now.flags, before.flags) << i;
        EXPECT_EQ(now.image, before.image) << i;
        if (now.flags == 0) continue;
        if (clouds) {
            EXPECT_EQ(now.y, before.y) << "cloud " << i;
            EXPECT_TRUE(now.x >= -80 && now.x <= width) << "cloud " << i << " at " << now.x;
        } else {
            EXPECT_TRUE(now.x >= 0 && now.x <= width && now.y >= 0 && now.y <= height)
                << "ball " << i << " at " << now.x << "," << now.y;
        }
    }
}

TEST(demo56_run, s_saves_both_maps_with_the_objects_where_they_are) {
    const run_directory directory("demo56");
    const program_run run = play(directory, "press s\nwait 300\n");
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(run.output.find(introduction), 0u) << run.output;
    expect_report(run.output);

    const map_file front = read_map_file(directory.path() / "paramapf.zmp");
    const map_file back = read_map_file(directory.path() / "paramapb.zmp");
    const map_file saved_front = read_map_file(directory.path() / "savefron.zmp");
    const map_file saved_back = read_map_file(directory.path() / "saveback.zmp");
    ASSERT_EQ(saved_front.magic, map_magic);
    ASSERT_EQ(saved_back.magic, map_magic);
    EXPECT_EQ(saved_front.columns, front.columns);
    EXPECT_EQ(saved_front.rows, front.rows);
    EXPECT_EQ(saved_front.grid, front.grid);
    EXPECT_EQ(saved_front.table, front.table);
    EXPECT_EQ(saved_back.columns, back.columns);
    EXPECT_EQ(saved_back.grid, back.grid);
    EXPECT_EQ(saved_back.table, back.table);
    // The records up to the last behind ball (109) and the last cloud (11).
    EXPECT_EQ(saved_front.objects.size(), 110u);
    EXPECT_EQ(saved_back.objects.size(), 12u);
    // Both groups of balls keep to slot 0's map, the far one.
    expect_objects_moved_on(saved_front, front, false, 32 * back.columns, 32 * back.rows);
    expect_objects_moved_on(saved_back, back, true, 32 * back.columns, 32 * back.rows);
    EXPECT_NE(saved_front.objects,
              std::vector<mapobject>(front.objects.begin(), front.objects.begin() + 110))
        << "the balls did not wander";
}

// Pixels of the bottom rows in the near layer's ground colours (brown and green shades).
int ground_pixels(const screen_picture &screen, const sprite_file_images &front) {
    int ground = 0;
    for (int y = 176; y < 192; ++y)
        for (int x = 0; x < 320; ++x)
            for (uint8_t index : {uint8_t(32 + 12 * 16 + 6), uint8_t(32 + 12 * 16 + 7)})
                ground += same_colour(screen.at(x, y), front.colour(index));
    return ground;
}

// Saved maps of a near layer without any ground: L shows them (the far layer's hills show where
// the ground was), and S writes them again as they were loaded.
TEST(demo56_run, l_loads_the_saved_maps_and_shows_them) {
    const run_directory directory("demo56");
    map_file front = read_map_file(directory.path() / "paramapf.zmp");
    const map_file back = read_map_file(directory.path() / "paramapb.zmp");
    std::fill(front.grid.begin(), front.grid.end(), int16_t(0));
    write_map_file(directory.path() / "savefron.zmp", front);
    write_map_file(directory.path() / "saveback.zmp", back);

    const program_run run = play(directory, directory.save("before") + "press l\nwait 300\n" +
                                                directory.save("after") + "press s\nwait 300\n");
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const sprite_file_images tiles(directory.path() / "parafron.spr", 255);
    EXPECT_GT(ground_pixels(read_picture(directory.picture_path("before")), tiles), 2000);
    EXPECT_LT(ground_pixels(read_picture(directory.picture_path("after")), tiles), 200);
    const map_file saved_front = read_map_file(directory.path() / "savefron.zmp");
    EXPECT_EQ(saved_front.grid, front.grid);
    EXPECT_EQ(read_map_file(directory.path() / "saveback.zmp").grid, back.grid);
}

// Before anything was saved L finds nothing to load: the maps shown stay and the program goes on.
TEST(demo56_run, l_before_any_save_keeps_the_maps_shown) {
    const run_directory directory("demo56");
    const program_run run =
        play(directory, "press l\nwait 300\n" + directory.save("after") + "press s\nwait 300\n");
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    expect_report(run.output);
    const sprite_file_images tiles(directory.path() / "parafron.spr", 255);
    EXPECT_GT(ground_pixels(read_picture(directory.picture_path("after")), tiles), 2000);
    EXPECT_EQ(read_map_file(directory.path() / "savefron.zmp").grid,
              read_map_file(directory.path() / "paramapf.zmp").grid);
}

} // namespace
