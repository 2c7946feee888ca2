// The mouse as its driver sees it. The host reports where its pointer is, already on the driver's
// 640x200 scale, and its buttons; each change becomes a report that the mouse hands over on
// IRQ 2, the line through which a second interrupt controller's IRQ 12 (a PS/2 mouse's) reaches
// the master. Moves that follow one another with no button change in between merge into one
// report, so a fast host mouse cannot flood the queue; button changes are never merged.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

namespace virtual_pc {

constexpr int mouse_irq = 2;

struct mouse_report {
    int x = 0;
    int y = 0;
    uint8_t buttons = 0; // bit 0 left, bit 1 right, bit 2 middle
};

class mouse_hardware {
  public:
    void move_to(int x, int y);
    void set_button(int button, bool down);
    // The oldest report not yet taken by the driver.
    std::optional<mouse_report> take_report();
    bool has_reports() const { return !reports_.empty(); }

  private:
    void queue(bool merge_with_last_move);

    mouse_report state_{320, 100, 0};
    std::deque<mouse_report> reports_;
    bool last_report_is_move_ = false;
};

// The machine's one mouse; callers hold device_lock() while they use it.
mouse_hardware &mouse_device();

} // namespace virtual_pc
