// The example programs' shared frame: the two VGA tests, the introduction, the elapsed-ticks
// callback and the closing reports, exactly as they print.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "child_process.h"
#include "frame.h"
#include "machine.h"
#include "own_process.h"
#include "zbk.h"

namespace {

// What `print` adds to the console.
std::string printed(const std::function<void()> &print) {
    // Selected before anything is printed, and repeated in each test that needs it, so no test
    // relies on another having run first.
    virtual_pc::use_virtual_clock();
    // The transcript keeps growing for the life of the process, so its length here marks where
    // this call's own text begins.
    const size_t before = virtual_pc::console_transcript().size();
    print();
    // If nothing was added, `before` equals the length and substr gives an empty string, which the
    // test with a VGA expects.
    return virtual_pc::console_transcript().substr(before);
}

// Both variants end their process, so each runs in a child and is judged by the output, exit code
// and video mode it leaves behind.
TEST(frame, without_a_vga_each_variant_prints_its_message_and_ends) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    struct variant_case {
        void (*test)();
        const char *message;
        int exit_code;
    };
    for (const variant_case c :
         {variant_case{require_vga_or_exit_1, "VGA is required to run this program...", 1},
          variant_case{require_vga_or_exit_0, "Error - VGA card required for any ZBK program.\n",
                       0}}) {
        const child_outcome child = run_in_child([&] {
            virtual_pc::use_virtual_clock();
            virtual_pc::set_display_combination(0x07);
            c.test();
            // Reached only if the tested function returns; the extra text then makes the output
            // comparison fail.
            printf("went on");
        });
        EXPECT_EQ(child.output, c.message);
        EXPECT_EQ(child.exit_code, c.exit_code);
        EXPECT_EQ(child.video_mode, 3) << "the mode is left alone";
    }
}

TEST(frame, with_a_vga_the_tests_print_nothing_and_return) {
    EXPECT_EQ(printed([] {
                  require_vga_or_exit_1();
                  require_vga_or_exit_0();
              }),
              "");
}

TEST(frame, the_introduction_starts_with_the_example_number) {
    EXPECT_EQ(printed([] { print_example_title(63); }), "ZBK Example #63\n\n");
}

// Two keys are queued so that both mistakes show: a wait that took none would leave 'x' next, and
// one that emptied the queue would lose 'y'.
TEST(frame, the_key_wait_takes_one_key) {
    virtual_pc::use_virtual_clock();
    virtual_pc::type_character('x');
    virtual_pc::type_character('y');
    wait_for_key();
    EXPECT_EQ(getch(), 'y');
}

TEST(frame, countelapsed_counts_the_ticks_it_is_attached_to) {
    virtual_pc::use_virtual_clock();
    // The counter is a global shared with the callback, so it is cleared before the callback is
    // attached.
    elapsedticks = 0;
    zhooktimer();
    zattachtick(countelapsed, 11931);
    // One second of timer input, about 1193182 counts, holds 100 whole periods of 11931 (1193100)
    // and too little for a 101st.
    virtual_pc::advance_clock(virtual_pc::pit_input_hz);
    zdetachtick();
    zunhooktimer();
    EXPECT_EQ(elapsedticks.load(), 100);
}

TEST(frame, reports_print_their_patterns) {
    struct report_case {
        const char *what;
        std::function<void()> print;
        std::string text;
    };
    // The rates divide by seconds derived from ticks. R1 takes 1000 ticks as 10 s, so 250 updates
    // give 25.00. The whole-seconds form truncates 199 ticks to 1 s for the rate, yet still
    // divides all 199 by 30 for the time per update. R3 counts 70 ticks a second: 700 make 10 s.
    // Zero time, including 99 ticks cut to 0 s, must print a rate of 0. The 5000000000 frames need
    // a count wider than 32 bits.
    const report_case cases[] = {
        {"R1", [] { print_report_r1(1000, 250); },
         "\nElapsed time (hundredths of seconds): 1000\n# updates: 250"
         "\nTime per update (hundredths of seconds): 4\nAverage frame rate: 25.00 frames/sec\n"},
        {"R1 in whole seconds", [] { print_report_r1_whole_seconds(199, 30); },
         "\nElapsed time (hundredths of seconds): 199\n# updates: 30"
         "\nTime per update (hundredths of seconds): 6.63333\nAverage frame rate: 30.00 "
         "frames/sec\n"},
        {"R2", [] { print_report_r2(1000, 300); },
         "Number of Frames: 300\nTime elapsed:       10.00 seconds\n"
         "Frame Rate:       30.000000\n"},
        {"R2 of a loop that drew nothing for hours",
         [] { print_report_r2(1'600'000, 5'000'000'000); },
         "Number of Frames: 5000000000\nTime elapsed:     16000.00 seconds\n"
         "Frame Rate:       312500.000000\n"},
        {"R2 at 40 ticks a second", [] { print_report_r2_without_time(400, 123); },
         "Number of Frames: 123\nFrame Rate:       12.300000\n"},
        {"R3", [] { print_report_r3(700, 350); },
         "Frames completed: 350\nSeconds elapsed:  10\nFPS: 35\n"},
        {"R1 after a run shorter than a tick", [] { print_report_r1(0, 1); },
         "\nElapsed time (hundredths of seconds): 0\n# updates: 1"
         "\nTime per update (hundredths of seconds): 0\nAverage frame rate: 0.00 frames/sec\n"},
        {"R1 in whole seconds under a second", [] { print_report_r1_whole_seconds(99, 5); },
         "\nElapsed time (hundredths of seconds): 99\n# updates: 5"
         "\nTime per update (hundredths of seconds): 19.8\nAverage frame rate: 0.00 "
         "frames/sec\n"},
        {"R2 after no tick", [] { print_report_r2(0, 1); },
         "Number of Frames: 1\nTime elapsed:        0.00 seconds\nFrame Rate:       0.000000\n"},
        {"R3 after no tick", [] { print_report_r3(0, 1); },
         "Frames completed: 1\nSeconds elapsed:  0\nFPS: 0\n"},
    };
    // Each row is compared with its own text only, and `what` names the row that fails.
    for (const report_case &c : cases) EXPECT_EQ(printed(c.print), c.text) << c.what;
}

} // namespace
