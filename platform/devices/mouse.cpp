/*
 * Turns host mouse input into a queue of reports, each a copy of the whole state, and raises the
 * mouse interrupt as they are queued. take_report hands them out oldest first.
 */
#include "mouse.h"

#include <algorithm>

#include "bus.h"

namespace virtual_pc {
namespace {

constexpr int button_count = 3;
constexpr int driver_scale_width = 640, driver_scale_height = 200;

} // namespace

void mouse_hardware::queue(bool merge_with_last_move) {
    // A run of moves keeps only its latest position, so it does not lengthen the queue; a move
    // after a button change starts a new report, leaving the press at its own position.
    if (merge_with_last_move && last_report_is_move_ && !reports_.empty()) {
        reports_.back() = state_;
    } else {
        reports_.push_back(state_);
    }
    last_report_is_move_ = merge_with_last_move;
    raise_irq(mouse_irq);
}

void mouse_hardware::move_to(int x, int y) {
    state_.x = std::clamp(x, 0, driver_scale_width - 1);
    state_.y = std::clamp(y, 0, driver_scale_height - 1);
    queue(true);
}

void mouse_hardware::set_button(int button, bool down) {
    if (button < 0 || button >= button_count) return;
    const auto bit = uint8_t(1u << button);
    // A button already in the wanted state sends no report.
    if (((state_.buttons & bit) != 0) == down) return;
    state_.buttons = down ? uint8_t(state_.buttons | bit) : uint8_t(state_.buttons & ~bit);
    queue(false);
}

std::optional<mouse_report> mouse_hardware::take_report() {
    if (reports_.empty()) return std::nullopt;
    const mouse_report report = reports_.front();
    reports_.pop_front();
    if (reports_.empty()) last_report_is_move_ = false;
    return report;
}

mouse_hardware &mouse_device() {
    static auto *mouse = new mouse_hardware(); // outlives the delivery thread at exit
    return *mouse;
}

} // namespace virtual_pc
