// Runs the direct-colour demo headless: the introduction, the adapter report and the menu of the
// card's direct-colour modes, the mode report, and the colour ramp of a 16-bit and a 24-bit
// mode read back from the screen pixel by pixel; and the message of a PC without a VESA BIOS.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "headless_run.h"
#include "run_directory.h"
#include "vesa_menu_run.h"

namespace {

namespace fs = std::filesystem;

const std::string introduction =
    "ZBK Example #43\n\n"
    "VESA SVGA and HICOLOR modes are demonstrated providing a driver is present.\n"
    "Pixels are drawn in 640x480 x 16 million color mode.\n"
    "\n\nPress any key to continue.\n";

// The virtual card's direct-colour modes in the menu's order, from text row 12.
const std::vector<std::string> menu_rows = {
    "320  x 200  x 32k", "640  x 480  x 32k", "800  x 600  x 32k", "1024 x 768  x 32k",
    "320  x 200  x 64k", "640  x 480  x 64k", "800  x 600  x 64k", "1024 x 768  x 64k",
    "320  x 200  x 16m", "640  x 480  x 16m", "800  x 600  x 16m", "1024 x 768  x 16m"};

struct ramp_case {
    int advances;     // menu keys before Enter
    const char *mode; // as the report and wait-mode give it
    int bits;
};

// The colour a ramp value shows as, widened to 8 bits a channel as the scan-out does.
std::array<int, 3> shown_colour(uint32_t value, int bits) {
    const auto widen = [](uint32_t field, int size) {
        const uint32_t most = (1u << size) - 1;
        return int((field * 255 + most / 2) / most);
    };
    if (bits == 15)
        return {widen(value >> 10 & 31, 5), widen(value >> 5 & 31, 5), widen(value & 31, 5)};
    if (bits == 16)
        return {widen(value >> 11 & 31, 5), widen(value >> 5 & 63, 6), widen(value & 31, 5)};
    return {int(value >> 16 & 255), int(value >> 8 & 255), int(value & 255)};
}

std::string ramp_script(const run_directory &directory, const ramp_case &c) {
    return "wait-text \"Press any key to continue.\"\ntype x\n" +
           vesa_menu_test::pick_mode(c.advances, (directory.path() / "menu.txt").string()) +
           "wait-text \"PRESS ANY KEY TO ENTER GRAPHICS MODE\"\ntype x\n"
           "wait-mode " +
           c.mode + "\nwait 2000\n" + directory.save("ramp") + "type x\nwait-mode 3\nquit\n";
}

// The screen fills column by column with the values 0, 1, 2 ...; the count starts again at 0
// after the mode's colour count (32768 in 15 bits, 65536 in 16, where it writes one more pixel
// that shows black). The
// 24-bit mode's pixels cross window ends and must still be whole. A pixel not reached yet when
// the screen was saved is black; the first columns must be there.
TEST(demo43_run, fills_the_direct_colour_mode_with_consecutive_values) {
    const ramp_case cases[] = {{1, "110", 15}, {5, "111", 16}, {9, "112", 24}};
    for (const ramp_case &c : cases) {
        SCOPED_TRACE(c.mode);
        const run_directory directory("demo43");
        const program_run run = run_headless(ZBK_BINARY_DIR "/examples/demo43", directory.path(),
                                             ramp_script(directory, c));
        ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
        EXPECT_EQ(run.output.find(introduction + vesa_menu_test::adapter_identity +
                                  "Card contains 4096k of video RAM.\n"),
                  0u)
            << run.output;
        const std::string report = "\nMode " + std::string(c.mode) +
                                   " selected.\n\nX resolution :   640\nY resolution :   480\n"
                                   "Banks: 1\nWindow Granularity : 64\nWindow size in Kb  : 64\n"
                                   "Window A Segment   : a000\nWindow B Segment   : 0\n"
                                   "Bits per pixel: " +
                                   std::to_string(c.bits) + "\nBytes per scanline: " +
                                   std::to_string(640 * ((c.bits + 1) / 8)) +
                                   "\n\n\nPRESS ANY KEY TO ENTER GRAPHICS MODE\n";
        EXPECT_NE(run.output.find(report), std::string::npos) << run.output;
        EXPECT_EQ(vesa_menu_test::screen_rows((directory.path() / "menu.txt").string(), 12, 23),
                  menu_rows);

        const screen_picture screen = read_picture(directory.picture_path("ramp"));
        ASSERT_EQ(screen.width, 640);
        ASSERT_EQ(screen.height, 480);
        const uint64_t wrap = (uint64_t(1) << c.bits) + 1;
        int wrong = 0, missing_in_first_columns = 0;
        for (int x = 0; x < 640; ++x) {
            for (int y = 0; y < 480; ++y) {
                const auto expected =
                    shown_colour(uint32_t((uint64_t(x) * 480 + y) % wrap), c.bits);
                const auto shown = screen.at(x, y);
                if (shown == expected) continue;
                if (shown != std::array<int, 3>{0, 0, 0})
                    ++wrong;
                else if (x < 160)
                    ++missing_in_first_columns;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(missing_in_first_columns, 0);
    }
}

// Without a VESA BIOS the program says so after its introduction and ends with code 1.
TEST(demo43_run, a_pc_without_a_vesa_bios_is_told_so) {
    vesa_menu_test::expect_missing_vesa_bios_message(
        "demo43", "wait-text \"Press any key to continue.\"\ntype x\n", introduction);
}

} // namespace
