// Runs the 3D object viewer headless in each rendering type and checks what a user sees: the
// prompt, objects drawn solid (or as outlines) in the colours the type gives, a black screen for
// an unknown type, the closing report, and the messages for missing or malformed data files.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "headless_run.h"
#include "machine.h"
#include "run_directory.h"
#include "shape_file.h"
#include "viewer_screen.h"

namespace {

namespace fs = std::filesystem;

const std::string introduction = "ZBK Example #55\n\n"
                                 "3d Object Demo #2\n\n"
                                 "Choose your rendering type:\n"
                                 "0: Wireframe\n"
                                 "1: Solid\n"
                                 "2: Gouraud\n"
                                 "3: Set Gouraud\n";

std::string answer(const std::string &type) {
    return "wait-text \"3: Set Gouraud\"\ntype " + type + "\\n\n";
}

program_run run_viewer(const run_directory &directory, const std::string &script) {
    return run_headless(ZBK_BINARY_DIR "/examples/demo55", directory.path(), script);
}

// Answers the prompt, saves the screen twice a moment apart and ends with a key after more than
// a second, so that the report's whole seconds are not 0.
program_run run_type(const run_directory &directory, int type) {
    return run_viewer(directory, answer(std::to_string(type)) +
                                     "wait-mode 13\n"
                                     "wait 1200\n" +
                                     directory.save("early") + "wait 300\n" +
                                     directory.save("late") +
                                     "press space\n"
                                     "wait-mode 3\n"
                                     "wait 300\n"
                                     "quit\n");
}

// The report: T hundredths, F frames, T / F, and F divided by the whole seconds T / 100.
void expect_report(const std::string &output) {
    const std::regex report(R"(\nElapsed time \(hundredths of seconds\): (\d+)\n)"
                            R"(# updates: (\d+)\n[^\n]*[ :]([0-9][0-9.e+-]*)\n)"
                            R"(Average frame rate: (\d+\.\d\d) frames/sec\n$)");
    std::smatch numbers;
    ASSERT_TRUE(std::regex_search(output, numbers, report)) << output;
    const int ticks = std::stoi(numbers[1]), frames = std::stoi(numbers[2]);
    EXPECT_GE(ticks, 150);
    EXPECT_GT(frames, 0);
    EXPECT_NEAR(std::stod(numbers[3]), double(ticks) / frames, double(ticks) / frames * 1e-4);
    EXPECT_NEAR(std::stod(numbers[4]), double(frames) / (ticks / 100), 0.006);
}

class viewer_palette {
  public:
    // Reading with the toolkit starts this process's machine: on the virtual clock, as other
    // cases need it.
    explicit viewer_palette(const fs::path &file) {
        virtual_pc::use_virtual_clock();
        zreadpalfile(file.c_str(), entries_);
    }
    std::set<rgb> colours(int first, int last) const {
        std::set<rgb> set;
        for (int i = first; i <= last; ++i) set.insert(scanned_colour(entries_, i));
        return set;
    }
    std::set<rgb> colours(const std::set<int> &indices) const {
        std::set<rgb> set;
        for (int i : indices) set.insert(scanned_colour(entries_, i));
        return set;
    }

  private:
    palette entries_{};
};

// The colours of the first points of every face of the three shape files.
std::set<int> first_point_colours(const fs::path &directory) {
    std::set<int> colours;
    for (const char *name : {"mycube.3d", "mytri.3d", "mycyl.3d"}) {
        point3d points[9];
        shape_face faces[100];
        shape_counts counts;
        const std::string path = (directory / name).string();
        EXPECT_EQ(read_shape_file(path.c_str(), shape_numbers::short_integers,
                                  {points, 9, faces, 100}, counts),
                  "");
        for (int f = 0; f < counts.faces; ++f) colours.insert(points[faces[f].points[0]].colour);
    }
    return colours;
}

// Type 2's own ramp: blue in 0-63, blue to white in 64-255; depth colours are 2 to 250.
std::set<rgb> depth_colours() {
    palette entries{};
    for (int i = 0; i < 64; ++i) zstorergb(uint8_t(i), 0, 0, uint8_t(i), entries);
    for (int i = 64; i < 256; ++i)
        zstorergb(uint8_t(i), uint8_t((i - 64) / 2), uint8_t((i - 64) / 2), 63, entries);
    std::set<rgb> set;
    for (int i = 2; i <= 250; ++i) set.insert(scanned_colour(entries, i));
    return set;
}

int pixels_outside(const screen_picture &screen, const std::set<rgb> &allowed) {
    int outside = 0;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
            outside += !is_black(screen, x, y) && !allowed.count(screen.at(x, y));
    return outside;
}

struct type_case {
    int type;
    bool solid;
};

void PrintTo(const type_case &c, std::ostream *out) {
    *out << "type " << c.type;
}

class rendering_type : public testing::TestWithParam<type_case> {};

TEST_P(rendering_type, draws_moving_objects_in_the_types_colours_and_reports) {
    const run_directory directory("demo55");
    const type_case c = GetParam();
    const program_run run = run_type(directory, c.type);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(run.output.find(introduction), 0u) << run.output;
    expect_report(run.output);

    const screen_picture early = read_picture(directory.picture_path("early"));
    const screen_picture late = read_picture(directory.picture_path("late"));
    ASSERT_EQ(early.width, 320);
    ASSERT_EQ(late.width, 320);
    EXPECT_GT(lit_pixels(early), 100);
    EXPECT_NE(early.pixels, late.pixels) << "the objects move";

    const viewer_palette colours(directory.path() / "3ddemo.pal");
    std::set<rgb> allowed;
    if (c.type == 2)
        allowed = depth_colours();
    else if (c.type == 3)
        allowed = colours.colours(40, 250);
    else
        allowed = colours.colours(first_point_colours(directory.path()));
    for (const screen_picture *screen : {&early, &late}) {
        EXPECT_EQ(pixels_outside(*screen, allowed), 0);
        const double inside_share = double(enclosed_black(*screen, 20)) / lit_pixels(*screen);
        if (c.solid) {
            // A crack between faces would run along their edge; where two objects' outlines
            // cross, a pixel or two of the notch between them may look the same.
            EXPECT_LE(enclosed_black(*screen, 1), 4) << "faces meet without cracks";
            EXPECT_LT(inside_share, 0.05);
        } else {
            EXPECT_GT(inside_share, 0.3) << "outlines only";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(demo55_run, rendering_type,
                         testing::Values(type_case{0, false}, type_case{1, true},
                                         type_case{2, true}, type_case{3, true}),
                         [](const auto &info) {
                             return "type_" + std::to_string(info.param.type);
                         });

// Any other number draws no face: the boxes still follow the objects and the screen stays black.
TEST(demo55_run, an_unknown_type_keeps_the_screen_black) {
    const run_directory directory("demo55");
    const program_run run = run_type(directory, 4);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    expect_report(run.output);
    for (const char *name : {"early", "late"}) {
        const screen_picture screen = read_picture(directory.picture_path(name));
        ASSERT_EQ(screen.width, 320);
        EXPECT_EQ(lit_pixels(screen), 0) << name;
    }
}

void write_text(const fs::path &path, const std::string &text) {
    std::ofstream(path) << text;
}

struct data_problem {
    const char *name;
    const char *file;
    std::string content; // empty: the file is removed
    std::string message;
};

const data_problem data_problems[] = {
    {"missing_palette", "3ddemo.pal", "", "\nCould not find palette file.\n"},
    {"missing_shape", "mycyl.3d", "", "Cannot open shape file mycyl.3d.\n"},
    {"too_many_points", "mycube.3d", "a b c d 12\n",
     "Shape file mycube.3d has 12 points: it must have 0 to 9.\n"},
    {"short_shape", "mytri.3d", "a b c d 5\n1 2 3 4 5\n",
     "Shape file mytri.3d ends early or holds something other than a number.\n"},
    // The cube's 6 and the pyramid's 5 faces leave room for 89 in the 100 of all objects.
    {"too_many_faces_in_all", "mycyl.3d", "a b c d 1 0 0 0 9 0 90\n",
     "Shape file mycyl.3d has 90 faces: it must have 0 to 89.\n"},
    {"face_outside_the_shape", "mycube.3d", "a b c d 2 0 0 0 9 0 0 0 0 9 0 1 0 1 2 1 1\n",
     "Shape file mycube.3d: face 0 names point 2, but its points are 0 to 1.\n"},
};

void PrintTo(const data_problem &problem, std::ostream *out) {
    *out << problem.name;
}

class data_file_problem : public testing::TestWithParam<data_problem> {};

TEST_P(data_file_problem, ends_the_program_in_text_mode_with_a_message_and_code_1) {
    const run_directory directory("demo55");
    const data_problem &problem = GetParam();
    if (problem.content.empty())
        fs::remove(directory.path() / problem.file);
    else
        write_text(directory.path() / problem.file, problem.content);
    const program_run run = run_viewer(directory, answer("1") + "wait-mode 3 5000\nwait 500\n" +
                                                      directory.save("after") + "quit 5\n");
    EXPECT_EQ(run.exit_code, 1) << run.output << run.errors;
    EXPECT_EQ(run.output, introduction + "1\n" + problem.message);
}

INSTANTIATE_TEST_SUITE_P(demo55_run, data_file_problem, testing::ValuesIn(data_problems),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
