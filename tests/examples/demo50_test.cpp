// Runs the text-mode joystick readout headless with scripted sticks and checks what it prints:
// the introduction, the calibration messages, lines of readings within -2000..2000 that follow
// the sticks and their buttons, and the message without a stick or a game port.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "headless_run.h"
#include "run_directory.h"

namespace {

const std::string introduction = "ZBK Example #50\n\n"
                                 "Joystick routines are demonstrated. Make sure at least one "
                                 "joystick is\n"
                                 "connected in order to run the program.\n"
                                 "\n\nPress any key to continue.\n";
const std::string start = "wait-text \"Press any key to continue.\"\n"
                          "press space\n";

// Builds the script for one calibration: the stick goes to its four corners and back to the
// centre, with a pause at each so that the program can see it, and button 1 confirms in place of
// ENTER. The final wait keeps later script lines from moving the stick too early.
std::string calibrated(char stick) {
    const std::string s(1, stick);
    std::string script = "wait-text \"Calibrate joystick " + s + "\"\n";
    for (const char *corner : {"-100 -100", "100 -100", "100 100", "-100 100", "0 0"})
        script += "stick " + s + " " + corner + "\nwait 100\n";
    return script + "stick-press " + s + " 1\nwait-text \"Joystick " + s + " calibrated.\"\n";
}

// The text must match down to its last blank line, because readings() starts parsing right after
// it.
std::string calibration_text(char stick) {
    const std::string s(1, stick);
    return "Joystick " + s + " detected.\n\n" + "Calibrate joystick " + s +
           " by swirling it and then pressing ENTER.\n" + "Joystick " + s + " calibrated.\n\n\n";
}
const std::string reading_heading =
    "Now reading joystick values. Press any key to end program.\n\n";

struct reading {
    char stick;
    int x, y, buttons;
    // Orders by stick, x, y and then buttons, which std::set needs, and also supplies the == that
    // the test's comparisons use.
    friend auto operator<=>(const reading &, const reading &) = default;
};

// The lines after the heading, each of which must be a reading.
std::vector<reading> readings(const std::string &output, const std::string &before) {
    std::vector<reading> found;
    EXPECT_EQ(output.substr(0, before.size()), before);
    // A run that stopped early gives no readings; without this return, substr below would throw
    // for a start beyond the end.
    if (output.size() < before.size()) return found;
    // A number is either four digits after a minus or a space, or one to four digits padded with
    // spaces, such as " 2000", "-1000" or "    0". stoi skips the padding.
    const std::regex line("Joystick ([AB])       x: ([ -]\\d{4}|[ ]{1,4}-?\\d{1,4})    y: "
                          "([ -]\\d{4}|[ ]{1,4}-?\\d{1,4})    Buttons: [ ]{1,4}(\\d{1,2})\n");
    std::string rest = output.substr(before.size());
    std::smatch match;
    // Matching only at the start of rest makes the loop stop at the first line of another form
    // instead of skipping it, and the check below then reports it. The captures point into rest,
    // so they are read before rest is replaced.
    while (std::regex_search(rest, match, line, std::regex_constants::match_continuous)) {
        found.push_back(
            {match[1].str()[0], std::stoi(match[2]), std::stoi(match[3]), std::stoi(match[4])});
        rest = match.suffix();
    }
    EXPECT_EQ(rest, "") << "not a reading";
    return found;
}

class demo50_run : public ::testing::Test {
  protected:
    program_run play(const std::string &script, const std::string &environment = "") {
        return run_headless(ZBK_BINARY_DIR "/examples/demo50", directory_.path(), script,
                            environment);
    }
    run_directory directory_{"demo50"};
};

TEST_F(demo50_run, without_a_stick_or_a_game_port_it_says_so_and_ends_with_0) {
    for (const char *environment : {"", "ZBK_GAMEPORT=none"}) {
        SCOPED_TRACE(environment);
        // The program has to end by itself: still running at the script's last line would give
        // code 99 in place of 0.
        const program_run run = play(start + "wait 2000\nquit 99\n", environment);
        EXPECT_EQ(run.exit_code, 0) << run.errors;
        EXPECT_EQ(run.output, introduction + "Joysticks not found. Program aborted.\n");
    }
}

// A centred stick reads 0, full deflection 2000 or -2000 and never more; stick A's first
// button reads 1, stick B's first (through stick A's record) 4. A key ends the readings.
TEST_F(demo50_run, stick_a_reads_its_scaled_position_and_all_four_buttons) {
    // Stick A is placed before the program looks for it. After calibration each state is held for
    // a while so that readings of it get printed: the centre, (100, -100) as 2000 and -2000, the
    // two buttons one after the other, then -50 as -1000.
    const program_run run = play("stick A 0 0\n" + start + calibrated('A') +
                                 "wait 100\n"
                                 "stick A 100 -100\n"
                                 "wait 100\n"
                                 "stick-hold A 1\n"
                                 "wait 100\n"
                                 "stick-release A 1\n"
                                 "stick-hold B 1\n"
                                 "wait 100\n"
                                 "stick-release B 1\n"
                                 "stick A -50 0\n"
                                 "wait 100\n"
                                 "press space\n"
                                 "wait 500\n"
                                 "quit 99\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    const std::vector<reading> lines =
        readings(run.output, introduction + calibration_text('A') + reading_heading);
    ASSERT_FALSE(lines.empty());
    // Readings repeat for as long as a state lasts; the set keeps one of each.
    std::set<reading> seen(lines.begin(), lines.end());
    for (const reading &r : seen) {
        EXPECT_EQ(r.stick, 'A');
        EXPECT_LE(std::abs(r.x), 2000);
        EXPECT_LE(std::abs(r.y), 2000);
    }
    EXPECT_EQ(lines.front(), (reading{'A', 0, 0, 0}));
    EXPECT_TRUE(seen.count({'A', 2000, -2000, 0}));
    EXPECT_TRUE(seen.count({'A', 2000, -2000, 1}));
    EXPECT_TRUE(seen.count({'A', 2000, -2000, 4}));
    EXPECT_EQ(lines.back(), (reading{'A', -1000, 0, 0}));
}

TEST_F(demo50_run, with_both_sticks_their_lines_alternate_a_first) {
    const program_run run =
        play("stick A 0 0\nstick B 0 0\n" + start + calibrated('A') + calibrated('B') +
             "stick B 100 100\n"
             "wait 200\n"
             "press space\n"
             "wait 500\n"
             "quit 99\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    const std::vector<reading> lines = readings(
        run.output, introduction + calibration_text('A') + calibration_text('B') + reading_heading);
    ASSERT_GE(lines.size(), 2u);
    // Counting from 0, even lines are A's and odd ones B's. Ending on B means that the key did not
    // split a pair.
    for (size_t n = 0; n < lines.size(); ++n)
        EXPECT_EQ(lines[n].stick, n % 2 == 0 ? 'A' : 'B') << "line " << n;
    EXPECT_EQ(lines.back().stick, 'B');
    EXPECT_TRUE(std::set<reading>(lines.begin(), lines.end()).count({'B', 2000, 2000, 0}));
}

} // namespace
