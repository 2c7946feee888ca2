// demo50: the joystick module on the text console. It finds the game-port sticks, has the user
// calibrate each one by swirling it, then prints one line of readings per stick, scaled to
// -2000..2000, as fast as the console takes them, until a key is pressed.
#include <cstdint>

#include "frame.h"
#include "zbk.h"

namespace {

constexpr int16_t printed_range = 2000;

stickstate sticks[2];
int16_t present[2];

void print_introduction() {
    print_example_title(50);
    printf("Joystick routines are demonstrated. Make sure at least one joystick is\n");
    printf("connected in order to run the program.\n");
    printf("\n\nPress any key to continue.\n");
}

void calibrate(int number) {
    const char letter = char('A' + number);
    printf("Joystick %c detected.\n\n", letter);
    zstartstick(&sticks[number], number);
    printf("Calibrate joystick %c by swirling it and then pressing ENTER.\n", letter);
    zcalibratestick(&sticks[number]);
    printf("Joystick %c calibrated.\n\n\n", letter);
    present[number] = 1;
}

// The reading's buttons are all four of the port's, both sticks' together.
void print_reading(int number) {
    stickstate &s = sticks[number];
    zsamplestick(&s);
    printf("Joystick %c       x: %5d    y: %5d    Buttons: %5d\n", 'A' + number, s.posx, s.posy,
           s.buttonbits);
}

} // namespace

int main() {
    require_vga_or_exit_0();
    print_introduction();
    wait_for_key();
    const int16_t found = zprobesticks();
    if (found == 0) {
        printf("Joysticks not found. Program aborted.\n");
        return 0;
    }
    for (int number = 0; number < 2; ++number)
        if (found & (1 << number)) calibrate(number);
    printf("Now reading joystick values. Press any key to end program.\n\n");
    for (stickstate &s : sticks) s.outrange = printed_range;
    while (!kbhit()) {
        for (int number = 0; number < 2; ++number)
            if (present[number]) print_reading(number);
    }
    getch();
    return 0;
}
