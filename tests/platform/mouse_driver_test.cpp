// The int 33h mouse driver as a program calls it: reset, limits, the event handler's conditions
// and mask, and the cursor it draws into video memory (mode 13h only). On the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "bios_calls.h"
#include "machine.h"
#include "own_process.h"
#include "runtime.h"

namespace {

using virtual_pc::mouse_buttons::left;
using virtual_pc::mouse_buttons::right;

// The whole register set is returned, so callers pick out the results they need. The arguments are
// as wide as a pointer because functions 9 and 0Ch take an address in dx.
cpu_registers mouse_call(uint16_t function, uintptr_t bx = 0, uintptr_t cx = 0, uintptr_t dx = 0) {
    cpu_registers regs;
    regs.eax = function;
    regs.ebx = bx;
    regs.ecx = cx;
    regs.edx = dx;
    call_interrupt(0x33, regs);
    return regs;
}

struct position {
    uintptr_t x, y;
    friend bool operator==(const position &, const position &) = default;
};
std::ostream &operator<<(std::ostream &out, const position &p) {
    return out << "(" << p.x << ", " << p.y << ")";
}
position driver_position() {
    const cpu_registers status = mouse_call(3);
    // Only the low 16 bits hold the coordinates, hence the masks.
    return {status.ecx & 0xFFFF, status.edx & 0xFFFF};
}

// The conditions are bits: 0x01 moved, 0x02 left pressed, 0x04 left released, 0x08 right pressed,
// 0x10 right released. The buttons are those down after the change, left 1 and right 2.
struct event {
    uintptr_t conditions, buttons, x, y;
    friend bool operator==(const event &, const event &) = default;
};
std::ostream &operator<<(std::ostream &out, const event &e) {
    return out << "conditions " << e.conditions << " buttons " << e.buttons << " at (" << e.x
               << ", " << e.y << ")";
}
std::vector<event> events;
void recording_handler(cpu_registers &regs) {
    // The driver hands over the event in registers: conditions in eax, buttons in ebx and the
    // position in ecx and edx.
    events.push_back({regs.eax, regs.ebx, regs.ecx, regs.edx});
}
void install_recording_handler(uint16_t mask) {
    // Function 0Ch takes the mask in cx and the handler's address in dx.
    mouse_call(0x0C, 0, mask, reinterpret_cast<uintptr_t>(&recording_handler));
}

TEST(mouse_driver, reset_reports_three_buttons_and_centres_the_pointer) {
    virtual_pc::use_virtual_clock();
    const cpu_registers reset = mouse_call(0);
    EXPECT_EQ(reset.eax & 0xFFFF, 0xFFFFu);
    EXPECT_EQ(reset.ebx & 0xFFFF, 3u);
    // The middle of a range of 640 by 200, whose last point is (639, 199).
    EXPECT_EQ(driver_position(), (position{320, 100}));
}

TEST(mouse_driver, limits_clamp_the_pointer_and_take_their_bounds_in_either_order) {
    virtual_pc::use_virtual_clock();
    mouse_call(0);
    mouse_call(7, 0, 500, 100); // x from 100 to 500
    // The pointer stood at y 100, so the new limits pull it up to 60 at once, without any mouse
    // movement.
    mouse_call(8, 0, 50, 60);
    EXPECT_EQ(driver_position(), (position{320, 60})) << "the pointer moves into the limits";
    virtual_pc::mouse_move_to(0, 0);
    EXPECT_EQ(driver_position(), (position{100, 50}));
    virtual_pc::mouse_move_to(639, 199);
    EXPECT_EQ(driver_position(), (position{500, 60}));
    // Setting the position obeys the limits too: 1000 becomes 500 and 5 becomes 50.
    mouse_call(4, 0, 1000, 5);
    EXPECT_EQ(driver_position(), (position{500, 50}));
    mouse_call(0);
    virtual_pc::mouse_move_to(639, 199);
    EXPECT_EQ(driver_position(), (position{639, 199})) << "reset gives the whole range back";
}

TEST(mouse_driver, the_event_handler_gets_the_conditions_of_its_mask) {
    virtual_pc::use_virtual_clock();
    mouse_call(0);
    install_recording_handler(0x00FF);
    virtual_pc::mouse_move_to(10, 20);
    virtual_pc::mouse_button_down(left);
    virtual_pc::mouse_button_down(right);
    virtual_pc::mouse_button_up(left);
    virtual_pc::mouse_button_up(right);
    // The button values follow the presses: 1 with left down, 3 with both, 2 once left is up, 0 at
    // the end.
    const std::vector<event> expected{{0x01, 0, 10, 20},
                                      {0x02, 1, 10, 20},
                                      {0x08, 3, 10, 20},
                                      {0x04, 2, 10, 20},
                                      {0x10, 0, 10, 20}};
    EXPECT_EQ(events, expected);

    events.clear();
    install_recording_handler(0x0002); // left presses only
    // The move is outside the mask and gives no event, but the press after it still reports the
    // new position.
    virtual_pc::mouse_move_to(30, 40);
    virtual_pc::mouse_button_down(left);
    virtual_pc::mouse_button_up(left);
    EXPECT_EQ(events, (std::vector<event>{{0x02, 1, 30, 40}}));

    events.clear();
    mouse_call(0); // drops the handler
    virtual_pc::mouse_button_down(left);
    EXPECT_TRUE(events.empty());
}

TEST(mouse_driver, moves_merge_while_the_interrupt_waits_but_button_changes_do_not) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    mouse_call(0);
    install_recording_handler(0x00FF);
    // Holds the mouse interrupt back, so the five changes below pile up before the driver sees the
    // first.
    interrupts_disable();
    virtual_pc::mouse_move_to(10, 10);
    virtual_pc::mouse_move_to(20, 20);
    virtual_pc::mouse_button_down(left);
    virtual_pc::mouse_button_up(left);
    virtual_pc::mouse_move_to(30, 30);
    interrupts_enable();
    // The moves to 10 and 20 become one event at the later place. The move to 30 came after the
    // button changes, so it stays separate, and the press and release still report (20, 20).
    const std::vector<event> expected{
        {0x01, 0, 20, 20}, {0x02, 1, 20, 20}, {0x04, 0, 20, 20}, {0x01, 0, 30, 30}};
    EXPECT_EQ(events, expected);
}

// What a headless script waits for after each mouse command: the driver's interrupt took the
// change (and moved its pointer), or nothing will take it.
TEST(mouse_driver, a_host_change_counts_as_taken_once_its_interrupt_has_run) {
    virtual_pc::use_virtual_clock();
    mouse_call(0);
    interrupts_disable();
    virtual_pc::mouse_move_to(10, 10);
    EXPECT_FALSE(virtual_pc::mouse_changes_taken());
    // The waiting interrupt runs here, before the next check.
    interrupts_enable();
    EXPECT_TRUE(virtual_pc::mouse_changes_taken());
    const uint8_t mask = port_in(0x21);
    // With its line masked the driver will not be called, so the change counts as taken at once
    // and a waiting script would not hang.
    port_out(0x21, uint8_t(mask | 1u << 2)); // IRQ 2 masked
    virtual_pc::mouse_button_down(left);
    EXPECT_TRUE(virtual_pc::mouse_changes_taken());
    port_out(0x21, mask);
    virtual_pc::mouse_button_up(left);
    EXPECT_TRUE(virtual_pc::mouse_changes_taken());
}

// The 16x16 square of mode 13h video memory from (left, top), clipped to the screen.
std::vector<uint8_t> video_square(int left, int top) {
    std::vector<uint8_t> square;
    const uint8_t *screen = linear(0xA0000);
    // At the right or bottom edge the result is shorter than 256 bytes, so comparing with 256
    // values also proves that the square lies wholly on the screen.
    for (int y = top; y < top + 16 && y < 200; ++y)
        for (int x = left; x < left + 16 && x < 320; ++x) square.push_back(screen[y * 320 + x]);
    return square;
}

TEST(mouse_driver, the_cursor_is_drawn_with_its_masks_at_the_hot_spot) {
    virtual_pc::use_virtual_clock();
    set_video_mode(0x13);
    std::memset(linear(0xA0000), 0x21, 64000);
    mouse_call(0);
    // A 2x2 cursor: top row cleared, bottom row XORed, hot spot at its second column.
    std::array<uint16_t, 32> masks{};
    // The first 16 words are ANDed with the screen, the other 16 XORed, and bit 15 is the leftmost
    // pixel. All ones and then all zeros leave the picture as it is.
    masks.fill(0xFFFF);
    // 0x3FFF has its top two bits clear, which blackens the first two pixels of row 0.
    masks[0] = 0x3FFF;
    for (int row = 16; row < 32; ++row) masks[row] = 0;
    // Word 17 is row 1 of the second mask; its top two bits flip two pixels with 0x0F, so 0x21
    // becomes 0x2E.
    masks[17] = 0xC000;
    mouse_call(9, 1, 0, reinterpret_cast<uintptr_t>(masks.data()));
    // Driver x runs over 640 steps for 320 pixels, so 202 is pixel 101. The hot spot is in column
    // 1, which puts the cursor's left edge at pixel 100.
    mouse_call(4, 0, 2 * 101, 50);
    mouse_call(1);
    const uint8_t *screen = linear(0xA0000);
    EXPECT_EQ(screen[50 * 320 + 100], 0x00);
    EXPECT_EQ(screen[50 * 320 + 101], 0x00);
    EXPECT_EQ(screen[51 * 320 + 100], 0x21 ^ 0x0F);
    EXPECT_EQ(screen[51 * 320 + 101], 0x21 ^ 0x0F);
    EXPECT_EQ(screen[50 * 320 + 102], 0x21);
    EXPECT_EQ(screen[50 * 320 + 99], 0x21);
    // Pixel 200 less the hot spot's 1 gives the left edge 199 checked below.
    virtual_pc::mouse_move_to(2 * 200, 120);
    EXPECT_EQ(screen[50 * 320 + 100], 0x21) << "the old place is put back";
    EXPECT_EQ(screen[120 * 320 + 199], 0x00);
    mouse_call(2);
    // The square spans x 190 to 205 and y 115 to 130, all round the cursor, so a single pixel not
    // restored would show.
    EXPECT_EQ(video_square(190, 115), std::vector<uint8_t>(256, 0x21));
}

TEST(mouse_driver, the_cursor_is_clipped_at_the_screen_edge) {
    virtual_pc::use_virtual_clock();
    set_video_mode(0x13);
    std::memset(linear(0xA0000), 0x21, 64000);
    // The 320 bytes just after the 200 visible lines, where an unclipped cursor's next row would
    // land.
    const std::vector<uint8_t> beyond(linear(0xA0000 + 64000), linear(0xA0000 + 64000 + 320));
    mouse_call(0);
    mouse_call(1);
    // Driver x 639 halves to pixel 319, so the hot spot sits in the last corner and the rest of
    // the cursor falls off the screen.
    virtual_pc::mouse_move_to(639, 199);
    EXPECT_EQ(linear(0xA0000)[199 * 320 + 319], 0x00) << "the arrow's tip";
    EXPECT_EQ(std::vector<uint8_t>(linear(0xA0000 + 64000), linear(0xA0000 + 64000 + 320)), beyond);
    mouse_call(2);
    EXPECT_EQ(video_square(304, 184), std::vector<uint8_t>(256, 0x21));
}

TEST(mouse_driver, no_cursor_is_drawn_outside_mode_13h) {
    virtual_pc::use_virtual_clock();
    set_video_mode(0x03);
    std::memset(linear(0xA0000), 0x21, 64000);
    mouse_call(0);
    mouse_call(1);
    virtual_pc::mouse_move_to(100, 50);
    // Driver x 100 would be pixel 50, the corner of this square, so a cursor drawn in spite of the
    // mode would be seen.
    EXPECT_EQ(video_square(50, 50), std::vector<uint8_t>(256, 0x21));
    EXPECT_EQ(driver_position(), (position{100, 50})) << "the pointer is tracked all the same";
}

} // namespace

namespace {

// A cursor shown in mode 13h is gone with that mode: moving it in a VESA mode puts no mode-13h
// pixels into the bank the window shows.
TEST(mouse_driver, a_cursor_from_mode_13h_leaves_a_vesa_mode_untouched) {
    virtual_pc::use_virtual_clock();
    set_video_mode(0x13);
    mouse_call(0);
    // The fill comes before the cursor is shown, so the background saved under it is made of
    // sevens.
    std::memset(linear(0xA0000), 7, 64000);
    mouse_call(1);
    ASSERT_EQ(call_video_bios(0x4F02, 0x0101).eax & 0xFFFF, 0x004Fu);
    virtual_pc::mouse_move_to(100, 50);
    const uint8_t *window = linear(0xA0000);
    // The whole 64 KiB window must be zero: putting back the saved sevens would fail this just as
    // drawing the cursor would.
    EXPECT_EQ(std::count(window, window + 0x10000, 0), 0x10000);
}

} // namespace
