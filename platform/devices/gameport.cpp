/*
 * Measures stick positions in port reads. A write turns each stored position into the number of
 * the last read that shows a high bit and restarts the count; each read compares the count with
 * those numbers, then advances it. Plugging and button changes show at the next read, without a
 * new write.
 */
#include "gameport.h"

#include <algorithm>
#include <cmath>

namespace virtual_pc {
namespace {

constexpr int stick_count = 2;
constexpr int buttons_per_stick = 2;
// Every one-shot has ended after this many reads; the count stops there.
constexpr int longest_one_shot = stick_rest_count + stick_travel_counts;

bool valid_stick(int stick) {
    return stick >= 0 && stick < stick_count;
}

} // namespace

void game_port::plug(int stick, bool x_axis, bool y_axis) {
    if (!valid_stick(stick)) return;
    axes_[2 * stick].connected = x_axis;
    axes_[2 * stick + 1].connected = y_axis;
}

void game_port::unplug(int stick) {
    plug(stick, false, false);
}

void game_port::move_to(int stick, double x, double y) {
    if (!valid_stick(stick)) return;
    // A position that is not a number (a host reading gone wrong) counts as the rest.
    auto held = [](double position) {
        // Clamping would let a NaN through, and rounding it in write has no defined result.
        return std::isnan(position) ? 0 : std::clamp(position, -1.0, 1.0);
    };
    axes_[2 * stick].position = held(x);
    axes_[2 * stick + 1].position = held(y);
}

void game_port::set_button(int stick, int button, bool down) {
    if (!valid_stick(stick) || button < 0 || button >= buttons_per_stick) return;
    // Stick 1, button 0 gives bit 2, which read shows inverted as port bit 6.
    const auto bit = uint8_t(1u << (buttons_per_stick * stick + button));
    pressed_ = down ? uint8_t(pressed_ | bit) : uint8_t(pressed_ & ~bit);
}

uint8_t game_port::read(uint16_t) {
    uint8_t value = uint8_t(~pressed_ << 4);
    for (int n = 0; n < axis_count; ++n) {
        const axis &a = axes_[n];
        if (!a.connected || reads_since_write_ <= a.last_high_read) value |= uint8_t(1u << n);
    }
    // Stops at 601, so the count cannot overflow however long a program polls.
    if (reads_since_write_ <= longest_one_shot) ++reads_since_write_;
    return value;
}

bool game_port::one_shots_running() const {
    return reads_since_write_ <= longest_one_shot;
}

void game_port::write(uint16_t, uint8_t) {
    // Positions are sampled here, so a move during a measurement counts from the next write.
    // Position 0.5 gives 300 + 150 = 450.
    for (axis &a : axes_)
        a.last_high_read = stick_rest_count + int(std::lround(a.position * stick_travel_counts));
    reads_since_write_ = 0;
}

} // namespace virtual_pc
