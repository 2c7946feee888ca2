// The frame every example program shares: the VGA test variants, the introduction and key wait,
// the elapsed-ticks timer callback and the three closing report patterns.
#pragma once

#include <atomic>
#include <cstdint>

// Timer ticks counted by countelapsed while it is attached as the tick callback.
extern std::atomic<int32_t> elapsedticks;
void countelapsed();

// VGA test, variant A: "VGA is required to run this program..." and exit code 1 when no VGA.
void require_vga_or_exit_1();
// VGA test, variant B: "Error - VGA card required for any ZBK program.\n" and exit code 0.
void require_vga_or_exit_0();

// Without a data file a game has nothing to show: unless `read`, it goes back to the video mode
// it found, prints "Cannot read NAME.\n" and ends with exit code 1.
void require_data_file(bool read, const char *name, int saved_mode);

// "ZBK Example #NN\n\n".
void print_example_title(int example_number);
// The key wait of the introduction: one getch, its key ignored.
void wait_for_key();

// Closing reports from the elapsed ticks T and the frame count F. A quotient with a divisor of 0
// (a run shorter than a tick, or than a second for the whole-seconds rate) is printed as 0.
void print_report_r1(int32_t ticks, int32_t frames);
void print_report_r1_whole_seconds(int32_t ticks, int32_t frames); // demo55's frame-rate line
void print_report_r2(int32_t ticks, int32_t frames);
void print_report_r2_without_time(int32_t ticks, int32_t frames); // demo58, 40 ticks a second
void print_report_r3(int32_t ticks, int32_t frames);
