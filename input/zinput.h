// Input devices: game-port joysticks (zbkjoy).
#pragma once

#include <cstdint>

// One stick's state, owned by the program: nine int16 fields in this order.
struct stickstate {
    int16_t posx; // raw count minus centrex, or scaled to -outrange..outrange
    int16_t posy;
    int16_t centrex; // raw counts of the stick at rest
    int16_t centrey;
    int16_t spanx; // counts of a full deflection to one side
    int16_t spany;
    int16_t stickno;    // 0 stick A, any other value stick B, -1 disabled
    int16_t buttonbits; // the port's four buttons, 1 = pressed: bits 0-1 stick A's, 2-3 stick B's
    int16_t outrange;   // 0: positions are raw counts minus the centre; else the scale's limit
};
static_assert(sizeof(stickstate) == 18);

// Bit 0 set when stick A answers on the game port, bit 1 when stick B does.
int16_t zprobesticks();
// Reads the stick's buttons and position into s: 1; 0 for a disabled stick (s is untouched).
int16_t zsamplestick(stickstate *s);
// Prepares s for stick n with the present position as its rest point; outrange becomes 50.
void zstartstick(stickstate *s, int n);
// Finds the spans while the user swirls the stick: 1 when ended by a button, 0 when ended by a
// key (which it reads) or for a disabled stick. Leaves outrange at 0.
int16_t zcalibratestick(stickstate *s);
