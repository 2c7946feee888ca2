// Game-port joysticks: presence, raw timing of the axes by polling port 201h, the four buttons,
// the rest point, calibration of the spans and positions scaled to a range. Every reading is a
// busy loop over the port, so raw counts follow the speed of the machine; the rest point and the
// calibration absorb that for scaled positions.
#include <cmath>
#include <cstdlib>

#include "zbk.h"

ZBK_MODULE(zbkjoy);

namespace {

constexpr uint16_t game_port = 0x201;
constexpr uint8_t fire_one_shots = 0xFF;
constexpr int probe_reads = 350;
constexpr int most_sample_reads = 2000;
constexpr uint8_t stick_a_axes = 0x03, stick_b_axes = 0x0C;
constexpr int16_t disabled = -1;
constexpr int16_t start_range = 50;
constexpr int16_t no_minimum_yet = 10000;

struct axis_counts {
    int16_t x = 0, y = 0;
};

// Times the two axes whose bits are given: each count is the index of the last read that still
// showed its bit (0 when none did). Interrupts stay off so that none stretches a count.
axis_counts time_axes(uint8_t x_bit, uint8_t y_bit) {
    axis_counts counts;
    port_out(game_port, fire_one_shots);
    interrupts_disable();
    for (int16_t i = 0; i < most_sample_reads; ++i) {
        const uint8_t value = port_in(game_port);
        if (value & x_bit) counts.x = i;
        if (value & y_bit) counts.y = i;
        if (!(value & (x_bit | y_bit))) break;
    }
    interrupts_enable();
    return counts;
}

// (difference / span) x range, truncated toward zero and held to -range..range. A span of 0
// puts any deflection at the end of the range its sign points to, as a tiny span would.
int16_t scaled(int16_t difference, int16_t span, int16_t range) {
    const double limit = std::abs(double(range));
    double value = difference == 0 ? 0 : difference > 0 ? limit : -limit;
    if (span != 0) value = std::trunc(double(difference) / double(span) * double(range));
    return as_int16(int(value > limit ? limit : value < -limit ? -limit : value));
}

// Reads the waiting key whole: an extended key is a 0 and its scan code.
void read_waiting_key() {
    if (getch() == 0) getch();
}

} // namespace

int16_t zprobesticks() {
    int16_t found = 0;
    port_out(game_port, fire_one_shots);
    for (int i = 0; i < probe_reads; ++i) {
        const uint8_t value = port_in(game_port);
        if ((value & stick_a_axes) != stick_a_axes) found |= 1;
        if ((value & stick_b_axes) != stick_b_axes) found |= 2;
    }
    return found;
}

int16_t zsamplestick(stickstate *s) {
    if (s->stickno == disabled) return 0;
    port_out(game_port, fire_one_shots);
    s->buttonbits = int16_t((~port_in(game_port) >> 4) & 0x0F);
    const bool stick_a = s->stickno == 0;
    const axis_counts counts = stick_a ? time_axes(0x01, 0x02) : time_axes(0x04, 0x08);
    const int16_t dx = as_int16(counts.x - s->centrex), dy = as_int16(counts.y - s->centrey);
    if (s->outrange == 0) {
        s->posx = dx;
        s->posy = dy;
    } else {
        s->posx = scaled(dx, s->spanx, s->outrange);
        s->posy = scaled(dy, s->spany, s->outrange);
    }
    return 1;
}

void zstartstick(stickstate *s, int n) {
    s->centrex = s->centrey = 0;
    s->outrange = 0;
    s->stickno = as_int16(n);
    zsamplestick(s);
    s->outrange = start_range;
    s->centrex = s->spanx = s->posx;
    s->centrey = s->spany = s->posy;
}

int16_t zcalibratestick(stickstate *s) {
    s->outrange = 0;
    int16_t min_x = no_minimum_yet, min_y = no_minimum_yet, max_x = 0, max_y = 0;
    do {
        if (!zsamplestick(s)) return 0;
        if (s->posx < min_x) min_x = s->posx;
        if (s->posx > max_x) max_x = s->posx;
        if (s->posy < min_y) min_y = s->posy;
        if (s->posy > max_y) max_y = s->posy;
    } while (s->buttonbits == 0 && !kbhit());
    s->spanx = int16_t((max_x - min_x) / 2);
    s->spany = int16_t((max_y - min_y) / 2);
    do {
        if (!zsamplestick(s)) return 0;
    } while (s->buttonbits != 0 && !kbhit());
    if (!kbhit()) return 1;
    read_waiting_key();
    return 0;
}
