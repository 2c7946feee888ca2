/*
 * Supplies the start-up checks, key polling, frame loop and closing reports that the example
 * programs call. A failed check ends the process through std::exit, so a caller continues only
 * when the check passed. The reports do not read elapsedticks; they take ticks and frames as
 * arguments, and each assumes a tick length: a hundredth, a fortieth or a seventieth of a second.
 */
#include "frame.h"

#include <cstdlib>

#include "zbk.h"

std::atomic<int32_t> elapsedticks{0};

void countelapsed() {
    // Relaxed order is enough for a bare count: the increment is atomic, but it orders no other
    // memory.
    elapsedticks.fetch_add(1, std::memory_order_relaxed);
}

namespace {

[[noreturn]] void end_without_vga(const char *message, int exit_code) {
    printf("%s", message);
    std::exit(exit_code);
}

// A quotient whose divisor is 0 (a run shorter than the unit of time) is reported as 0 rather
// than as an infinite rate.
double ratio(double dividend, double divisor) {
    return divisor == 0 ? 0 : dividend / divisor;
}
float ratio(float dividend, float divisor) {
    return divisor == 0 ? 0 : dividend / divisor;
}

void print_r1_head(int32_t ticks, int32_t frames) {
    printf("\nElapsed time (hundredths of seconds): %i", ticks);
    printf("\n# updates: %d", frames);
    printf("\nTime per update (hundredths of seconds): %g", ratio(double(ticks), double(frames)));
}

void print_r1_rate(double rate) {
    printf("\nAverage frame rate: %2.2f frames/sec\n", rate);
}

void print_r2_frames(int64_t frames) {
    printf("Number of Frames: %lli\n", static_cast<long long>(frames));
}

void print_r2_rate(double rate) {
    printf("Frame Rate:       %f\n", rate);
}

} // namespace

void require_vga_or_exit_1() {
    if (!zprobevga()) end_without_vga("VGA is required to run this program...", 1);
}

void require_vga_or_exit_0() {
    if (!zprobevga()) end_without_vga("Error - VGA card required for any ZBK program.\n", 0);
}

void require_data_file(bool read, const char *name, int saved_mode) {
    if (read) return;
    // The mode goes back first, so that the message is printed in the mode the program started
    // from.
    zswitchvideomode(saved_mode);
    printf("Cannot read %s.\n", name);
    std::exit(1);
}

void print_example_title(int example_number) {
    printf("ZBK Example #%d\n\n", example_number);
}

void wait_for_key() {
    getch();
}

bool key_down(int scan_code) {
    return zkeys[scan_code] != 0;
}

int64_t play_until_esc(void (*one_pass)()) {
    constexpr int esc_key = 0x01;
    int64_t passes = 0;
    do {
        one_pass();
        ++passes;
    } while (!key_down(esc_key));
    return passes;
}

// The screen stays the drawing target afterwards, so a frame must select its buffer again before
// drawing.
void show_window_buffer(int slot) {
    zselectscreen();
    zpasteblock(0, 0, zslotbuffer[slot], 0);
}

int16_t ask_window_size(const char *prompt, int16_t current, int least, int most) {
    printf("%s", prompt);
    int answer = current;
    // %i also takes 0x and leading-zero forms: 010 is read as 8. When nothing converts, answer
    // keeps current, which is still held to the range.
    scanf("%i", &answer);
    const int16_t value = as_int16(answer);
    return value < least ? as_int16(least) : value > most ? as_int16(most) : value;
}

void print_report_r1(int32_t ticks, int32_t frames) {
    print_r1_head(ticks, frames);
    print_r1_rate(ratio(double(frames), ticks * 0.01));
}

void print_report_r1_whole_seconds(int32_t ticks, int32_t frames) {
    print_r1_head(ticks, frames);
    // Integer division drops the part second: 100 frames in 250 ticks give 100 / 2 = 50.00, where
    // print_report_r1 gives 40.00.
    print_r1_rate(ratio(double(frames), double(ticks / 100)));
}

void print_report_r2(int32_t ticks, int64_t frames) {
    print_r2_frames(frames);
    printf("Time elapsed:     %7.2f seconds\n", ticks * 0.01);
    print_r2_rate(ratio(double(frames), ticks * 0.01));
}

void print_report_r2_without_time(int32_t ticks, int32_t frames) {
    print_r2_frames(frames);
    // A tick counts as 0.025 s here: 300 frames in 400 ticks are 300 / 10 = 30.
    print_r2_rate(ratio(float(frames), ticks * 0.025f));
}

void print_report_r3(int32_t ticks, int32_t frames) {
    const float seconds = ticks * (1.0f / 70);
    printf("Frames completed: %d\n", frames);
    printf("Seconds elapsed:  %g\n", seconds);
    printf("FPS: %g\n", ratio(float(frames), seconds));
}
