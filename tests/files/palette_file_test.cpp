/*
 * Tests reading and writing of palette files, which are 768 bare bytes, three components to an
 * entry. Components are limited to 63 on reading, and a file that is too short changes only the
 * entries it holds whole. The writer passes over a path it cannot create, while the reader ends
 * the program when its file is missing, so that case runs in a child process whose exit code,
 * output and video mode are checked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "file_bytes.h"
#include "library_file.h"
#include "machine.h"

namespace {

std::vector<uint8_t> ramp_palette() {
    std::vector<uint8_t> p(768);
    // Values stay within 0 to 63, so the reader's limit does not alter them: element 10 is 70 % 64
    // = 6.
    for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t(i * 7 % 64);
    return p;
}

TEST(palette_file, components_above_63_are_stored_as_63) {
    virtual_pc::use_virtual_clock();
    const std::string path = scratch_path("limited.pal");
    file_bytes bytes = file_bytes{}.raw({0x00, 0x40, 0xff});
    for (int i = 3; i < 768; ++i) bytes.byte(i % 64);
    write_bytes(path, bytes.bytes);
    // The reader cannot produce 99, so a component it failed to store would show.
    std::vector<uint8_t> p(768, 99);
    zreadpalfile(path.c_str(), p.data());
    EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 3), (std::vector<uint8_t>{0, 63, 63}));
    EXPECT_EQ(std::vector<uint8_t>(p.begin() + 3, p.end()),
              std::vector<uint8_t>(bytes.bytes.begin() + 3, bytes.bytes.end()));
}

TEST(palette_file, writes_768_bytes_that_read_back_the_same) {
    virtual_pc::use_virtual_clock();
    const std::string path = scratch_path("round.pal");
    const std::vector<uint8_t> written = ramp_palette();
    zwritepalfile(path.c_str(), written.data());
    EXPECT_EQ(read_bytes(path), written);
    std::vector<uint8_t> read(768);
    zreadpalfile(path.c_str(), read.data());
    EXPECT_EQ(read, written);
}

TEST(palette_file, a_short_file_leaves_the_entries_it_does_not_hold_whole) {
    virtual_pc::use_virtual_clock();
    const std::string path = scratch_path("short.pal");
    // Five bytes are one whole entry and two components of the next; entry 1 therefore keeps its
    // 9s, even where the file has a 4 and a 5.
    write_bytes(path, {1, 2, 3, 4, 5});
    std::vector<uint8_t> p(768, 9);
    zreadpalfile(path.c_str(), p.data());
    std::vector<uint8_t> expected(768, 9);
    expected[0] = 1, expected[1] = 2, expected[2] = 3;
    EXPECT_EQ(p, expected);
}

TEST(palette_file, a_path_that_cannot_be_created_is_passed_over) {
    virtual_pc::use_virtual_clock();
    const std::string path = scratch_path("no-such-directory/colours.pal");
    const std::vector<uint8_t> p = ramp_palette();
    zwritepalfile(path.c_str(), p.data());
    EXPECT_FALSE(std::filesystem::exists(path));
}

struct missing_case {
    const char *name;
    bool use_library;
    const char *message;
};

class palette_file_missing : public testing::TestWithParam<missing_case> {};

TEST_P(palette_file_missing, ends_the_program_in_text_mode) {
    virtual_pc::use_virtual_clock();
    const missing_case &c = GetParam();
    const std::string library = scratch_path("gone.lib");
    // Graphics mode is set before the child starts, so finding mode 3, the text mode, at its end
    // shows that the reader switched back.
    zstartvga();
    const child_outcome outcome = run_in_child([&] {
        if (c.use_library) {
            write_bytes(library, build_library_file(5, "", {{"A.DAT", {1}}}));
            zuselibrary(library.c_str());
            // The library exists when it is named and is gone by the time the palette is looked
            // for, which brings out the library message and not the palette one.
            std::filesystem::remove(library);
        }
        std::vector<uint8_t> p(768);
        zreadpalfile(scratch_path("absent.pal").c_str(), p.data());
    });
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.video_mode, 3);
}

INSTANTIATE_TEST_SUITE_P(
    , palette_file_missing,
    testing::Values(missing_case{"plain_file", false, "\nCould not find palette file.\n"},
                    missing_case{"library_file", true, "\nCannot find library file: "}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
