// Runs the graphics joystick demo headless with scripted sticks and checks what its user sees:
// the introduction, the calibration messages, the marks on the scales at rest and at both ends,
// the buttons, and the message and ending without a stick or a game port.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "headless_run.h"
#include "machine.h"
#include "run_directory.h"
#include "zbk.h"

namespace {

namespace fs = std::filesystem;

const std::string introduction =
    "ZBK Example #70\n\n"
    "This program uses the joystick library to demonstrate the proper calibration\n"
    "techniques. Once the detected joysticks have been calibrated you may move the\n"
    "sticks around and press joystick buttons to see how the system reacts.\n"
    "Press any key to exit.\n"
    "\nPress any key to begin.\n";
const std::string start = "wait-text \"Press any key to begin.\"\n"
                          "press space\n"
                          "wait-mode 13\n"
                          "wait 300\n";
const std::string end = "press space\n"
                        "wait-mode 3\n";
constexpr uint8_t black = 0, blue = 1, green = 2, brown = 6, white = 15;

// Swirls the stick to its four corners and back, then presses its first button.
std::string calibration(char stick) {
    const std::string s(1, stick);
    std::string script;
    for (const char *corner : {"-100 -100", "100 -100", "100 100", "-100 100", "0 0"})
        script += "stick " + s + " " + corner + "\nwait 150\n";
    return script + "stick-press " + s + " 1\nwait 300\n";
}

// The screen the test process draws itself with the toolkit, to compare with the program's.
class reference_screen {
  public:
    reference_screen() {
        virtual_pc::use_virtual_clock();
        zstartvga();
        zpullpalette(0, 255, colours_);
        font_ = zfetchfont(ZBK_DATA_DIR "/little.zfn");
    }
    ~reference_screen() { zdiscardfont(font_); }
    reference_screen(const reference_screen &) = delete;
    reference_screen &operator=(const reference_screen &) = delete;

    std::array<int, 3> colour(uint8_t index) const {
        auto scan = [](uint8_t level) { return level * 255 / 63; };
        return {scan(colours_[3 * index]), scan(colours_[3 * index + 1]),
                scan(colours_[3 * index + 2])};
    }
    const font *little() const { return font_; }
    static std::array<int, 3> at(const virtual_pc::screen_image &screen, int x, int y) {
        const uint8_t *p = &screen.rgb[3 * (size_t(y) * 320 + size_t(x))];
        return {p[0], p[1], p[2]};
    }

  private:
    palette colours_{};
    font *font_ = nullptr;
};

class demo70_run : public ::testing::Test {
  protected:
    program_run play(const std::string &script, const std::string &environment = "") {
        return run_headless(ZBK_BINARY_DIR "/examples/demo70", directory_.path(), script,
                            environment);
    }
    std::string save(const std::string &name) const { return directory_.save(name); }
    screen_picture picture(const std::string &name) const {
        return read_picture(directory_.picture_path(name));
    }

    bool is(const screen_picture &screen, int x, int y, uint8_t colour) const {
        return screen.at(x, y) == reference_.colour(colour);
    }
    // Whether any pixel of the rows shows the colour.
    bool rows_show(const screen_picture &screen, int top, int bottom, uint8_t colour) const {
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < 320; ++x)
                if (is(screen, x, y, colour)) return true;
        return false;
    }
    // The columns of the scale where a mark stands in the ten rows from `top`; every other
    // pixel there must be the work area's green.
    std::vector<int> marks(const screen_picture &screen, int top) const {
        std::vector<int> columns;
        for (int x = 60; x <= 260; ++x) {
            int dark = 0;
            for (int y = top; y < top + 10; ++y) {
                dark += is(screen, x, y, black);
                EXPECT_TRUE(is(screen, x, y, black) || is(screen, x, y, green)) << x << "," << y;
            }
            if (dark == 10) columns.push_back(x);
        }
        return columns;
    }
    // Whether the program shows "Buttons: %2d" with `value` where the toolkit draws it.
    bool shows_buttons(const screen_picture &screen, int row, int value) const {
        zpickcolor(green);
        zfillbox(0, 0, 319, 199);
        zchooseink(white);
        zchoosepaper(green);
        zchoosetextmode(2);
        zdrawformatted(265, row, reference_.little(), "Buttons: %2d", value);
        const virtual_pc::screen_image expected = virtual_pc::scan_out();
        for (int y = row; y < row + 8; ++y)
            for (int x = 265; x < 320; ++x)
                if (screen.at(x, y) != reference_screen::at(expected, x, y)) return false;
        return true;
    }

    reference_screen reference_;
    run_directory directory_{"demo70"};
};

TEST_F(demo70_run, without_a_stick_or_a_game_port_it_says_so_in_the_rom_font_and_ends_with_0) {
    zchooseink(white);
    zchoosetextmode(2);
    zprinttext(0, 190, reference_.little(), "Demonstrating joystick calibration system........");
    zpickcolor(white);
    zstrokeline(0, 188, 319, 188);
    zpickcolor(green);
    zfillbox(0, 0, 319, 187);
    zchoosepaper(green);
    zprinttext(0, 0, nullptr, "Joysticks not found. Program aborted.");
    const virtual_pc::screen_image expected = virtual_pc::scan_out();
    for (const char *environment : {"", "ZBK_GAMEPORT=none"}) {
        SCOPED_TRACE(environment);
        const program_run run = play(start + save("not_found") + end, environment);
        EXPECT_EQ(run.exit_code, 0) << run.errors;
        EXPECT_EQ(run.output, introduction);
        const screen_picture screen = picture("not_found");
        ASSERT_EQ(screen.width, 320);
        int differing = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                differing += screen.at(x, y) != reference_screen::at(expected, x, y);
        EXPECT_EQ(differing, 0);
    }
}

// Stick A calibrated: its marks stand at the middle of both scales at rest, at the left end
// when pushed left and up, at the right end pushed right and down; its first button counts 1.
TEST_F(demo70_run, stick_a_is_calibrated_and_its_marks_follow_it_to_both_ends) {
    const program_run run =
        play("stick A 0 0\n" + start + save("calibrating") + calibration('A') + save("rest") +
             "stick A -100 -100\n"
             "wait 300\n" +
             save("left_up") +
             "stick A 100 100\n"
             "stick-hold A 1\n"
             "wait 300\n" +
             save("right_down") + "stick-release A 1\n" + end);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.output, introduction);

    const screen_picture calibrating = picture("calibrating");
    ASSERT_EQ(calibrating.width, 320) << run.errors;
    EXPECT_TRUE(rows_show(calibrating, 0, 13, white)) << "stick A's messages";
    EXPECT_FALSE(rows_show(calibrating, 16, 187, white)) << "not yet calibrated";

    struct marked_screen {
        const char *name;
        int x;
        int buttons;
    };
    for (const marked_screen m : {marked_screen{"rest", 160, 0}, marked_screen{"left_up", 60, 0},
                                  marked_screen{"right_down", 260, 1}}) {
        SCOPED_TRACE(m.name);
        const screen_picture screen = picture(m.name);
        EXPECT_EQ(marks(screen, 30), std::vector<int>{m.x}) << "x axis";
        EXPECT_EQ(marks(screen, 60), std::vector<int>{m.x}) << "y axis";
        EXPECT_TRUE(shows_buttons(screen, 60, m.buttons));
        EXPECT_TRUE(rows_show(screen, 30, 76, brown)) << "stick A's labels";
        EXPECT_TRUE(rows_show(screen, 46, 51, blue)) << "the x scale's labels";
        EXPECT_FALSE(rows_show(screen, 100, 187, white)) << "nothing of stick B";
    }
}

// Num Lock and Scroll Lock are no key presses: they neither end the calibration nor the readings.
TEST_F(demo70_run, the_lock_keys_end_neither_the_calibration_nor_the_program) {
    const std::string locks = "press numlock\nwait 100\npress scrolllock\nwait 300\n";
    const program_run run =
        play("stick A 0 0\n" + start + locks + calibration('A') + locks + save("reading") + end);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    const screen_picture reading = picture("reading");
    ASSERT_EQ(reading.width, 320) << "the program still reads the stick";
    EXPECT_EQ(marks(reading, 30), std::vector<int>{160}) << "calibrated over the whole swirl";
    EXPECT_EQ(marks(reading, 60), std::vector<int>{160});
}

// Only stick B: its messages stand at rows 32 to 48 and only its labels, scales and marks show.
TEST_F(demo70_run, stick_b_alone_has_its_messages_and_scales_lower_down) {
    const program_run run = play("stick B 0 0\n" + start + save("calibrating") + calibration('B') +
                                 "stick B 50 -50\n"
                                 "stick-hold B 2\n"
                                 "wait 300\n" +
                                 save("reading") + end);
    EXPECT_EQ(run.exit_code, 0) << run.errors;

    const screen_picture calibrating = picture("calibrating");
    ASSERT_EQ(calibrating.width, 320) << run.errors;
    EXPECT_FALSE(rows_show(calibrating, 0, 31, white));
    EXPECT_TRUE(rows_show(calibrating, 32, 45, white));

    const screen_picture reading = picture("reading");
    EXPECT_FALSE(rows_show(reading, 10, 129, white)) << "nothing of stick A";
    EXPECT_FALSE(rows_show(reading, 10, 129, brown));
    EXPECT_TRUE(rows_show(reading, 130, 176, brown));
    EXPECT_EQ(marks(reading, 130), std::vector<int>{210});
    EXPECT_EQ(marks(reading, 160), std::vector<int>{110});
    EXPECT_TRUE(shows_buttons(reading, 160, 2)) << "stick B's second button";
}

} // namespace
