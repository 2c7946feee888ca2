// The game port at 201h with its two analogue sticks, A and B, of two axes and two buttons each.
// A write to the port fires the four axis one-shots; while an axis's one-shot runs its bit reads
// 1. Programs time the axes by counting how many reads the bit stays up, so each one-shot here
// lasts a number of port reads set by the stick's position, never an amount of time: the count a
// polling loop sees is the same on any host. An axis with nothing connected never ends its
// one-shot (its bit always reads 1). The buttons read 0 while pressed.
//
// Port bits: 0 stick A x, 1 stick A y, 2 stick B x, 3 stick B y; 4 and 5 stick A's buttons, 6 and
// 7 stick B's.
#pragma once

#include <array>
#include <cstdint>

namespace virtual_pc {

// After a write, an axis bit reads 1 in the reads numbered 0 to 300 + 300 x position (position
// -1 to 1), counting from the first read after the write: up to read 300 at rest, only read 0 at
// the far left or top, up to read 600 at the far right or bottom, as a stick's resistance runs
// from none to twice its middle value. The probe of the sticks reads 350 times, so a centred
// stick is always found; a sample reads at most 2000 times, well beyond the longest one-shot.
constexpr int stick_rest_count = 300;
constexpr int stick_travel_counts = 300;

class game_port {
  public:
    // Connects stick 0 (A) or 1 (B) with the axes given; a stick plugged in again keeps its
    // position.
    void plug(int stick, bool x_axis, bool y_axis);
    void unplug(int stick);
    // x and y from -1 (left, up) through 0 (rest) to 1 (right, down); held in that range.
    void move_to(int stick, double x, double y);
    // Button 0 or 1 of the stick.
    void set_button(int stick, int button, bool down);

    uint8_t read(uint16_t port);
    void write(uint16_t port, uint8_t value);
    // Reads change the axis bits until every one-shot has ended; after that only the host's
    // sticks and buttons change what the port reads.
    bool one_shots_running() const;

  private:
    struct axis {
        bool connected = false;
        double position = 0;
        int last_high_read = -1; // the last read, counted from the write, that shows the bit
    };
    static constexpr int axis_count = 4;

    std::array<axis, axis_count> axes_;
    int reads_since_write_ = 0;
    uint8_t pressed_ = 0; // bit n: button n of the port (stick A's 0 and 1, stick B's 2 and 3)
};

} // namespace virtual_pc
