// Runs the key-steered 3D object headless and checks what a user sees: the introduction and key
// wait, + and - moving the viewer away and closer, a number key that keeps the object turning
// until another key stops it, q ending the program with nothing printed, and the message for a
// malformed shape file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <set>
#include <string>

#include "headless_run.h"
#include "machine.h"
#include "run_directory.h"
#include "viewer_screen.h"

namespace {

namespace fs = std::filesystem;

const std::string introduction = "ZBK Example #54\n\n"
                                 "A simple 3D object is shown on the screen.\n"
                                 "You can use the following keys:.\n"
                                 "+  Move backwards\n"
                                 "-  Move forwards\n"
                                 "8  Increase X rotation\n"
                                 "7  Decrease X rotation\n"
                                 "5  Increase Y rotation\n"
                                 "4  Decrease Y rotation\n"
                                 "2  Increase Z rotation\n"
                                 "1  Decrease Z rotation\n"
                                 "q  Quits the program\n"
                                 "\n\nPress any key to continue.\n";

const std::string start = "wait-text \"Press any key to continue.\"\n"
                          "press space\n"
                          "wait-mode 13\n"
                          "wait 300\n";
const std::string quit = "type q\n"
                         "wait-mode 3\n"
                         "wait 300\n"
                         "quit\n";

program_run run_viewer(const run_directory &directory, const std::string &script) {
    return run_headless(ZBK_BINARY_DIR "/examples/demo54", directory.path(), script);
}

screen_picture picture(const run_directory &directory, const std::string &name) {
    return read_picture(directory.picture_path(name));
}

pixel_area object_area(const screen_picture &screen) {
    return area_of(screen, [](const rgb &colour) { return colour != rgb{0, 0, 0}; });
}

TEST(demo54_run, a_key_starts_it_and_q_ends_it_with_nothing_printed) {
    const run_directory directory("demo54");
    const program_run run = run_viewer(directory, start + directory.save("first") + quit);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(run.output, introduction);
    const screen_picture first = picture(directory, "first");
    ASSERT_EQ(first.width, 320);
    EXPECT_GT(lit_pixels(first), 100);
    EXPECT_EQ(enclosed_black(first, 1), 0) << "faces meet without cracks";
}

// + moves the viewer away by 50 every frame until 3000: the object shrinks; - brings it to 200,
// far closer (each is reached within a second).
TEST(demo54_run, plus_moves_the_viewer_away_and_minus_closer) {
    const run_directory directory("demo54");
    const program_run run = run_viewer(
        directory, start + directory.save("start") + "type +\nwait 1000\n" + directory.save("far") +
                       "type -\nwait 1000\n" + directory.save("near") + quit);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const int at_start = object_area(picture(directory, "start")).box_area();
    const int far = object_area(picture(directory, "far")).box_area();
    const int near = object_area(picture(directory, "near")).box_area();
    EXPECT_GT(far, 0);
    EXPECT_LT(far * 3, at_start);
    EXPECT_GT(near, far * 4);
}

// The direction, in degrees, from the object's centre to its brightest part (the pyramid's apex
// has the brightest colour of its shape file).
double apex_direction(const screen_picture &screen, const std::set<rgb> &brightest) {
    const pixel_area all = object_area(screen);
    const pixel_area apex =
        area_of(screen, [&](const rgb &colour) { return brightest.count(colour) > 0; });
    EXPECT_GT(apex.count, 0);
    return std::atan2(apex.y - all.y, apex.x - all.x) * 180 / std::numbers::pi;
}

double turn_between(double from, double to) {
    double turn = std::fmod(std::fabs(to - from), 360.0);
    return turn > 180 ? 360 - turn : turn;
}

// Pressing 8 once keeps the object turning (5 degrees a frame) with no key held; a space stops
// it. The object drifts all the while.
TEST(demo54_run, a_number_key_keeps_turning_the_object_until_another_key) {
    const run_directory directory("demo54");
    const program_run run = run_viewer(
        directory, start + "type 8\nwait 300\n" + directory.save("turning1") + "wait 150\n" +
                       directory.save("turning2") + "type \" \"\nwait 300\n" +
                       directory.save("still1") + "wait 150\n" + directory.save("still2") + quit);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    palette colours{};
    virtual_pc::use_virtual_clock(); // the toolkit's reading starts the machine
    zreadpalfile((directory.path() / "3ddemo.pal").c_str(), colours);
    std::set<rgb> brightest;
    for (int i = 230; i <= 250; ++i) brightest.insert(scanned_colour(colours, i));
    const auto direction = [&](const char *name) {
        return apex_direction(picture(directory, name), brightest);
    };
    EXPECT_GT(turn_between(direction("turning1"), direction("turning2")), 20);
    EXPECT_LT(turn_between(direction("still1"), direction("still2")), 8);
}

TEST(demo54_run, a_malformed_shape_file_ends_it_with_a_message_and_code_1) {
    const run_directory directory("demo54");
    std::ofstream(directory.path() / "mytri.3d") << "a b c d 5\n0 0 0 0 0\n";
    const program_run run = run_viewer(
        directory, "wait-text \"Press any key to continue.\"\npress space\nwait 3000\nquit 5\n");
    EXPECT_EQ(run.exit_code, 1) << run.output << run.errors;
    EXPECT_EQ(run.output,
              introduction +
                  "Shape file mytri.3d ends early or holds something other than a number.\n");
}

} // namespace
