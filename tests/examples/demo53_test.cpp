// Runs the SVGA drawing demo headless in 640x480 through its seven stages, one key each, and
// checks each stage's screen: scattered pixels on black, the two PCX pictures pasted over the
// white clear (nothing but their colours and the white), then lines, boxes, outlines and text
// each changing what the stage before left; the program ends after the seventh key.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "headless_run.h"
#include "machine.h"
#include "run_directory.h"
#include "vesa_menu_run.h"
#include "zbk.h"

namespace {

using colour = std::array<int, 3>;

constexpr const char *stages[] = {"pixels", "pictures", "lines", "boxes", "rects", "text"};

colour dac_to_rgb(const uint8_t *entry) {
    colour c;
    for (int i = 0; i < 3; ++i) c[size_t(i)] = entry[i] << 2 | entry[i] >> 4;
    return c;
}

// The colours the two pictures show in, through the second picture's palette (the one sent to
// the DAC), and the white of the clear.
std::set<colour> picture_stage_colours() {
    virtual_pc::use_virtual_clock(); // the toolkit's reading starts the machine
    uint8_t first_palette[768], palette[768];
    block *first = zfetchpcx(ZBK_DATA_DIR "/zbk1.pcx", first_palette);
    block *second = zfetchpcx(ZBK_DATA_DIR "/zbk2.pcx", palette);
    std::set<colour> colours = {dac_to_rgb(&palette[3 * 15])};
    for (const block *picture : {first, second}) {
        EXPECT_NE(picture, nullptr);
        if (picture == nullptr) continue;
        const uint8_t *pixels = block_pixels(picture);
        for (int i = 0; i < picture->width * picture->height; ++i)
            colours.insert(dac_to_rgb(&palette[3 * pixels[i]]));
    }
    zdiscardblock(first);
    zdiscardblock(second);
    return colours;
}

int differing_pixels(const screen_picture &a, const screen_picture &b) {
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) count += a.at(x, y) != b.at(x, y);
    return count;
}

TEST(demo53_run, shows_seven_stages_one_key_each_over_what_the_last_left) {
    const run_directory directory("demo53");
    std::string script = vesa_menu_test::pick_mode(1, (directory.path() / "menu.txt").string()) +
                         "wait-text \"PRESS ANY KEY TO ENTER GRAPHICS MODE\"\ntype x\n"
                         "wait-mode 101\n";
    for (const char *stage : stages) script += "wait 400\n" + directory.save(stage) + "type x\n";
    script += "wait 400\ntype x\nwait-mode 3\nquit 4\n";
    const program_run run =
        run_headless(ZBK_BINARY_DIR "/examples/demo53", directory.path(), script);
    EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(run.output.find(vesa_menu_test::adapter_identity + "Memory on card: 4096k\n"), 0u)
        << run.output;
    EXPECT_NE(run.output.find("\nMode 101 selected.\n\n"), std::string::npos) << run.output;

    screen_picture screens[std::size(stages)];
    for (size_t i = 0; i < std::size(stages); ++i) {
        screens[i] = read_picture(directory.picture_path(stages[i]));
        ASSERT_EQ(screens[i].width, 640) << stages[i];
        ASSERT_EQ(screens[i].height, 480) << stages[i];
        if (i > 0) {
            EXPECT_GT(differing_pixels(screens[i], screens[i - 1]), 5000) << stages[i];
        }
    }
    int black = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) black += screens[0].at(x, y) == colour{0, 0, 0};
    EXPECT_GT(black, 640 * 480 / 10) << "pixels scattered over black";
    const std::set<colour> allowed = picture_stage_colours();
    int foreign = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) foreign += !allowed.contains(screens[1].at(x, y));
    EXPECT_EQ(foreign, 0) << "the picture stage shows only the pictures over white";
}

// Without a VESA BIOS the program, which has no introduction, says so at once and ends with
// code 1.
TEST(demo53_run, a_pc_without_a_vesa_bios_is_told_so) {
    vesa_menu_test::expect_missing_vesa_bios_message("demo53", "", "");
}

} // namespace
