// Runs the animation player headless from scripts and checks what a viewer sees: the usage text,
// chosen frames of a running animation from disk and from memory, the pace of the file's speed,
// and an error named on the standard error for a file it cannot play.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flic_frames.h"
#include "headless_run.h"

namespace {

namespace fs = std::filesystem;

const fs::path demo52 = ZBK_BINARY_DIR "/examples/demo52";

const std::string usage = "\ndemo52 - Plays FLI and FLC files from either memory or disk\n"
                          "USAGE:   demo52 filename [play_mode]\n"
                          "playmode can be:\n"
                          " 0 - Play from disk (default)\n"
                          " 1 - Play from memory\n"
                          "\nPress any key\n";

std::string png_line(const scratch_directory &directory, const std::string &name) {
    return "png " + directory.path(name) + "\n";
}

// A recorded 320x200 frame as the screen shows it: each DAC level widened to 8 bits.
std::vector<uint8_t> screen_rgb(const shown_frame &frame) {
    std::vector<uint8_t> rgb;
    for (uint8_t index : frame.picture) {
        for (int c = 0; c < 3; ++c) {
            const uint8_t level = frame.colours[size_t(3 * index + c)];
            rgb.push_back(uint8_t(level << 2 | level >> 4));
        }
    }
    return rgb;
}

// The numbers (from 1) of the recorded frames that the saved screen shows.
std::vector<int> frames_shown(const fs::path &png, const std::vector<shown_frame> &frames) {
    const screen_picture picture = read_picture(png);
    std::vector<int> numbers;
    for (size_t k = 0; k < frames.size(); ++k)
        if (picture.pixels == screen_rgb(frames[k])) numbers.push_back(int(k + 1));
    return numbers;
}

TEST(demo52_run, without_a_file_or_with_too_many_arguments_prints_its_usage_and_ends_with_1) {
    for (const std::string arguments : {"", "a.fli 1 extra"}) {
        SCOPED_TRACE(arguments);
        const scratch_directory directory;
        const program_run run =
            run_headless(demo52, directory.path(""),
                         "wait-text \"Press any key\"\ntype x\nwait 2000\nquit 5\n", "", arguments);
        EXPECT_EQ(run.exit_code, 1) << run.errors;
        EXPECT_EQ(run.output, usage);
    }
}

// Half-second frames, each saved in the middle of its time: frames 1 to 4, then the ring frame,
// which shows frame 1 again, and frame 2 after it.
TEST(demo52_run, shows_each_frame_for_its_time_and_the_ring_brings_back_the_first) {
    const std::vector<shown_frame> frames = recorded_frames("slow.flc", 320, 200);
    ASSERT_EQ(frames.size(), 5u);
    for (const char *mode : {"0", "1"}) {
        SCOPED_TRACE(std::string("play mode ") + mode);
        const scratch_directory directory;
        std::string script = "wait-mode 13\nwait 250\n";
        for (int n = 1; n <= 6; ++n)
            script += png_line(directory, std::to_string(n) + ".png") + "wait 500\n";
        script += "type x\nwait-mode 3\nquit\n";
        const program_run run = run_headless(demo52, directory.path(""), script, "",
                                             "'" + flic_fixture_dir + "/slow.flc' " + mode);
        EXPECT_EQ(run.exit_code, 0) << run.errors;
        EXPECT_EQ(run.output, "");
        const std::vector<std::vector<int>> expected = {{1, 5}, {2}, {3}, {4}, {1, 5}, {2}};
        for (int n = 1; n <= 6; ++n) {
            EXPECT_EQ(frames_shown(directory.path(std::to_string(n) + ".png"), frames),
                      expected[size_t(n - 1)])
                << "picture " << n;
        }
    }
}

// A file outside the directory the program starts in, named from there by a relative host path:
// the program is given it as a drive of its own, and plays it.
TEST(demo52_run, plays_a_file_named_by_a_host_path_outside_its_directory) {
    const std::vector<shown_frame> frames = recorded_frames("slow.flc", 320, 200);
    const scratch_directory start, elsewhere;
    elsewhere.write("Slow Motion.flc", read_bytes(flic_fixture_dir + "/slow.flc"));
    const std::string name =
        fs::relative(elsewhere.path("Slow Motion.flc"), start.path("")).string();
    const program_run run = run_headless(demo52, start.path(""),
                                         "wait-mode 13\nwait 250\n" + png_line(start, "1.png") +
                                             "type x\nwait-mode 3\nquit\n",
                                         "", "'" + name + "' 1");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(frames_shown(start.path("1.png"), frames), (std::vector<int>{1, 5}));
}

// Two screens a while apart (less than a round of the ring) show frames about while / speed
// apart along the ring, whatever the mode: the player waits the file's speed after each frame.
TEST(demo52_run, plays_the_generated_animations_at_their_speed) {
    struct animation {
        const char *name;
        const char *mode;
        int speed_ms;
        int while_ms;
    };
    for (const animation a :
         {animation{"zbk.fli", "1", 70, 1400}, animation{"zbk.flc", "0", 40, 800}}) {
        SCOPED_TRACE(a.name);
        const std::vector<shown_frame> frames = recorded_frames(a.name, 320, 200);
        const scratch_directory directory;
        const std::string script = "wait-mode 13\nwait 200\n" + png_line(directory, "a.png") +
                                   "wait " + std::to_string(a.while_ms) + "\n" +
                                   png_line(directory, "b.png") + "type x\nwait-mode 3\nquit\n";
        const program_run run =
            run_headless(demo52, directory.path(""), script, "",
                         std::string("'") + ZBK_DATA_DIR + "/" + a.name + "' " + a.mode);
        EXPECT_EQ(run.exit_code, 0) << run.errors;
        const std::vector<int> first = frames_shown(directory.path("a.png"), frames);
        const std::vector<int> second = frames_shown(directory.path("b.png"), frames);
        ASSERT_FALSE(first.empty());
        ASSERT_FALSE(second.empty());
        // Frames 2 to the ring frame repeat; frame 1 shows the ring frame's picture.
        const int ring = int(frames.size()) - 1;
        const auto along_ring = [&](int k) { return k == 1 ? ring : k - 1; };
        const int advanced = (along_ring(second.back()) - along_ring(first.back()) + ring) % ring;
        const int expected = a.while_ms / a.speed_ms;
        EXPECT_GE(advanced, expected * 3 / 4);
        EXPECT_LE(advanced, expected + 2);
    }
}

// Num Lock and Scroll Lock are no key presses: the animation plays on until a key.
TEST(demo52_run, the_lock_keys_do_not_end_the_animation) {
    const scratch_directory directory;
    const std::string script = "wait-mode 13\nwait 200\npress numlock\nwait 100\n"
                               "press scrolllock\nwait 300\n" +
                               png_line(directory, "playing.png") + "type x\nwait-mode 3\nquit\n";
    const program_run run = run_headless(demo52, directory.path(""), script, "",
                                         std::string("'") + ZBK_DATA_DIR + "/zbk.flc'");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(read_picture(directory.path("playing.png")).width, 320) << "still playing";
}

// An animation it cannot play switches the screen to 320x200 and back, as one it plays, and ends
// the program with code 1 and one line on the standard error naming the file and what is wrong.
TEST(demo52_run, a_file_it_cannot_play_is_named_on_the_standard_error_and_ends_it_with_1) {
    const struct {
        std::string file, mode, problem;
    } cases[] = {
        {"absent.fli", "0", "absent.fli cannot be opened"},
        {"wide.fli", "0", "is larger than 320x200"},
        {"tall.fli", "1", "is larger than 320x200"},
        {"magic.fli", "0", "is not an FLI or FLC animation"},
        {"badframe.fli", "0", ": frame 2 is damaged or missing"},
        {"chunk5.flc", "0", ": frame 2 holds a chunk of a kind the player does not decode"},
        {"chunk5.flc", "1", ": frame 2 holds a chunk of a kind the player does not decode"},
        {"cut.flc", "0", ": frame 3 is damaged or missing"},
        {"cut.flc", "1", ": frame 3 is damaged or missing"},
    };
    const scratch_directory fixtures;
    // The small animation cut off before its third frame.
    const std::vector<uint8_t> small = read_bytes(flic_fixture_dir + "/small.flc");
    const auto frame_size = [&](size_t at) { return size_t(small[at] | small[at + 1] << 8); };
    const size_t second = 128 + frame_size(128), third = second + frame_size(second);
    fixtures.write("cut.flc", std::vector<uint8_t>(small.begin(), small.begin() + long(third)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file + " " + c.mode);
        const std::string path = c.file == "absent.fli" ? c.file
                                 : c.file == "cut.flc"  ? fixtures.path(c.file)
                                                        : flic_fixture_dir + "/" + c.file;
        const scratch_directory directory;
        const program_run run = run_headless(demo52, directory.path(""), "wait 3000\nquit 5\n", "",
                                             "'" + path + "' " + c.mode);
        EXPECT_EQ(run.exit_code, 1) << run.errors;
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_EQ(run.errors.rfind("demo52: ", 0), 0u) << run.errors;
        EXPECT_NE(run.errors.find(c.problem), std::string::npos) << run.errors;
    }
}

// The public samples: the two that an independent decoder decodes whole play until a key; every
// malformed one ends the program with code 1 and its one line, never with a fault.
TEST(demo52_run, public_samples_play_or_are_named_as_unplayable) {
    const fs::path samples = fs::path(ZBK_SOURCE_DIR) / "../shared/samples/flic";
    if (!fs::exists(samples)) GTEST_SKIP() << samples << " is not there (../shared absent)";
    for (const auto &entry : fs::directory_iterator(samples)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const bool plays = name == "2422.flc" || name == "a.fli";
        const scratch_directory directory;
        const program_run run =
            run_headless(demo52, directory.path(""), "wait 1000\ntype x\nwait 3000\nquit 5\n", "",
                         "'" + entry.path().string() + "'");
        EXPECT_EQ(run.exit_code, plays ? 0 : 1) << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), plays ? 0 : 1)
            << run.errors;
        if (!plays) {
            EXPECT_EQ(run.errors.rfind("demo52: ", 0), 0u) << run.errors;
        }
    }
}

} // namespace
