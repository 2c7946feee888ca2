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

// Whether the key of the scan code is down, by the keyboard handler's table.
bool key_down(int scan_code);
// The frame loop: passes until Esc is down at the end of one (so at least one); gives the number
// of passes, counted wide enough for a loop that draws nothing and runs for days.
int64_t play_until_esc(void (*one_pass)());

// Makes the screen the drawing target and copies the slot's window buffer to its top-left corner.
void show_window_buffer(int slot);

// A number prompt: the answer as an int16, kept unchanged when it is not a number, and held to
// the range the prompt names so that the window always fits the screen and the map.
int16_t ask_window_size(const char *prompt, int16_t current, int least, int most);

// Closing reports from the elapsed ticks T and the frame count F. A quotient with a divisor of 0
// (a run shorter than a tick, or than a second for the whole-seconds rate) is printed as 0.
void print_report_r1(int32_t ticks, int32_t frames);
void print_report_r1_whole_seconds(int32_t ticks, int32_t frames); // demo55's frame-rate line
void print_report_r2(int32_t ticks, int64_t frames);
void print_report_r2_without_time(int32_t ticks, int32_t frames); // demo58, 40 ticks a second
void print_report_r3(int32_t ticks, int32_t frames);
