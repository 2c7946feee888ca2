// demo70: the joystick module in 320x200. It finds the game-port sticks, has the user calibrate
// each one by swirling it, then shows each stick's x and y as a mark moving on a scale from -100
// to 100, with its buttons, until a key is pressed.
#include <cstdint>
#include <cstdlib>

#include "frame.h"
#include "zbk.h"

namespace {

constexpr uint8_t white = 15, green = 2, brown = 6, blue = 1, black = 0;
constexpr int scale_left = 60, scale_middle = 160, scale_right = 260;
constexpr int16_t shown_range = 100;
// Beyond any reading, so that the first reading of each axis draws its mark.
constexpr int16_t never_drawn = INT16_MIN;

// One stick on the screen: its record, whether the probe found it, where its block of rows
// starts (stick B's is 100 rows below stick A's) and the readings its marks show.
struct shown_stick {
    stickstate state;
    int16_t present;
    char letter;
    int top;
    int16_t lastx, lasty;
};

font *textfont;
shown_stick sticks[2] = {{{}, 0, 'A', 0, never_drawn, never_drawn},
                         {{}, 0, 'B', 100, never_drawn, never_drawn}};

void print_introduction() {
    print_example_title(70);
    printf("This program uses the joystick library to demonstrate the proper calibration\n");
    printf("techniques. Once the detected joysticks have been calibrated you may move the\n");
    printf("sticks around and press joystick buttons to see how the system reacts.\n");
    printf("Press any key to exit.\n");
    printf("\nPress any key to begin.\n");
}

void fill_work_area() {
    zpickcolor(green);
    zfillbox(0, 0, 319, 187);
}

void draw_frame() {
    zchooseink(white);
    zchoosetextmode(2);
    zprinttext(0, 190, textfont, "Demonstrating joystick calibration system........");
    zpickcolor(white);
    zstrokeline(0, 188, 319, 188);
    fill_work_area();
    zchoosepaper(green);
}

// Finds the stick's rest point and has the user calibrate it; the messages stand 32 rows apart.
void calibrate(shown_stick &stick, int number) {
    const int row = 32 * number;
    stick.present = 1;
    zdrawformatted(0, row, textfont, "Joystick %c detected.", stick.letter);
    zstartstick(&stick.state, number);
    zdrawformatted(0, row + 8, textfont,
                   "Calibrate joystick %c by swirling it and then pressing ENTER.", stick.letter);
    zcalibratestick(&stick.state);
    zdrawformatted(0, row + 16, textfont, "Joystick %c calibrated.", stick.letter);
}

// A scale on row `line`: the line, three ticks below it and, in blue, their labels.
void draw_scale(int line, int minus_label_x, int zero_label_x) {
    zpickcolor(white);
    zstrokeline(scale_left, line, scale_right, line);
    for (int x : {scale_left, scale_middle, scale_right}) zstrokeline(x, line + 1, x, line + 4);
    zchooseink(blue);
    zprinttext(minus_label_x, line + 6, textfont, "-100");
    zprinttext(zero_label_x, line + 6, textfont, "0");
    zprinttext(253, line + 6, textfont, "100");
}

void draw_stick_labels(const shown_stick &stick) {
    zchooseink(brown);
    zdrawformatted(0, stick.top + 30, textfont, "Joystick %c", stick.letter);
    zprinttext(0, stick.top + 40, textfont, "X AXIS");
    zdrawformatted(0, stick.top + 60, textfont, "Joystick %c", stick.letter);
    zprinttext(0, stick.top + 70, textfont, "Y AXIS");
    draw_scale(stick.top + 40, 48, 157);
    draw_scale(stick.top + 70, 47, 158);
}

// Redraws the mark in the ten rows from `top` when the reading moved.
void show_reading(int16_t reading, int16_t &last, int top) {
    if (reading == last) return;
    zpickcolor(green);
    zfillbox(scale_left, top, scale_right, top + 9);
    zpickcolor(black);
    zstrokeline(reading + scale_middle, top, reading + scale_middle, top + 9);
    last = reading;
}

// The stick's two buttons: bits 0-1 of the reading for stick A, bits 2-3 for stick B.
void follow(shown_stick &stick, int shift) {
    zsamplestick(&stick.state);
    show_reading(stick.state.posx, stick.lastx, stick.top + 30);
    show_reading(stick.state.posy, stick.lasty, stick.top + 60);
    zdrawformatted(265, stick.top + 60, textfont, "Buttons: %2d",
                   (stick.state.buttonbits >> shift) & 3);
}

} // namespace

int main() {
    require_vga_or_exit_1();
    print_introduction();
    wait_for_key();
    textfont = zfetchfont("little.zfn");
    zstartvga();
    draw_frame();

    const int16_t found = zprobesticks();
    if (found == 0) {
        zprinttext(0, 0, nullptr, "Joysticks not found. Program aborted.");
        wait_for_key();
        zswitchvideomode(3);
        zdiscardfont(textfont);
        return 0;
    }
    for (int number = 0; number < 2; ++number)
        if (found & (1 << number)) calibrate(sticks[number], number);

    fill_work_area();
    zprinttext(0, 0, textfont, "Now reading joystick values. Press any key to end program.");
    for (shown_stick &stick : sticks) stick.state.outrange = shown_range;
    zpickcolor(white);
    for (const shown_stick &stick : sticks)
        if (stick.present) draw_stick_labels(stick);

    zchooseink(white);
    while (!kbhit()) {
        for (int number = 0; number < 2; ++number)
            if (sticks[number].present) follow(sticks[number], 2 * number);
    }
    getch();
    zswitchvideomode(3);
    zdiscardfont(textfont);
    return 0;
}
