// The mouse interface over the machine's int 33h driver: the pointer globals from the event
// handler on the 320x200 scale, the start values, limits, placing, the pointer's show and hide
// pairs and the wait for release. On the virtual clock but for the release wait.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "machine.h"
#include "own_process.h"
#include "zbk.h"

namespace {

using virtual_pc::mouse_buttons::left;
using virtual_pc::mouse_buttons::right;

struct pointer {
    int x, y, buttons;
    friend bool operator==(const pointer &, const pointer &) = default;
};
std::ostream &operator<<(std::ostream &out, const pointer &p) {
    return out << "(" << p.x << ", " << p.y << ") buttons " << p.buttons;
}
// The three globals are loaded one after another, not as one snapshot, so call this when no event
// can arrive in between.
pointer current_pointer() {
    return {zptrx.load(), zptry.load(), zptrbuttons.load()};
}

// The screen comes first because zstartmouse centres the pointer on the current drawing target. A
// failed ASSERT leaves only this helper; the calling test goes on.
void start_in_mode_13h() {
    virtual_pc::use_virtual_clock();
    zstartvga();
    ASSERT_EQ(zstartmouse(), 3);
}

TEST(mouse, starting_centres_the_pointer_on_the_drawing_target) {
    virtual_pc::use_virtual_clock();
    zstartvga();
    EXPECT_EQ(zstartmouse(), 3) << "the driver's buttons";
    EXPECT_EQ(current_pointer(), (pointer{160, 100, 0}));
    block *wide = zcreateblock(640, 480);
    zselecttarget(wide);
    // The target's size is taken when the mouse starts, so it is started again after the block is
    // selected.
    zstartmouse();
    EXPECT_EQ(current_pointer(), (pointer{320, 240, 0}));
    // The screen becomes the target again before the block is freed, so no later drawing goes to
    // released memory.
    zselectscreen();
    zdiscardblock(wide);
}

TEST(mouse, without_a_driver_starting_gives_0_and_nothing_is_hooked) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    zstartvga();
    virtual_pc::set_mouse_driver_installed(false);
    EXPECT_EQ(zstartmouse(), 0);
    EXPECT_EQ(current_pointer(), (pointer{160, 100, 0}));
    // With the driver back, a move would show if the failed start had hooked a handler after all.
    virtual_pc::set_mouse_driver_installed(true);
    virtual_pc::mouse_move_to(10, 10);
    EXPECT_EQ(current_pointer(), (pointer{160, 100, 0})) << "no event handler";
}

TEST(mouse, events_halve_the_drivers_x) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    start_in_mode_13h();
    struct move_case {
        int driver_x, driver_y;
        pointer expected;
    };
    // The driver counts x from 0 to 639 in this mode and y from 0 to 199, so only x is halved,
    // rounding down: 321 becomes 160 and 1 becomes 0.
    for (const move_case c : {move_case{639, 199, {319, 199, 0}}, move_case{1, 0, {0, 0, 0}},
                              move_case{321, 57, {160, 57, 0}}}) {
        virtual_pc::mouse_move_to(c.driver_x, c.driver_y);
        EXPECT_EQ(current_pointer(), c.expected) << c.driver_x << ", " << c.driver_y;
    }
}

TEST(mouse, the_event_handler_keeps_button_bits_0_to_3_and_shifts_x_arithmetically) {
    struct event_case {
        uint16_t bx, cx, dx;
        pointer expected;
    };
    // The handler is called directly, with the buttons in bx, x in cx and y in dx. 0x0013 keeps
    // only its low four bits, 3. x is taken as signed 16-bit before the shift: 0xFFFF is -1 and
    // stays -1, where a division by 2 would give 0.
    for (const event_case c :
         {event_case{0xFFFF, 639, 199, {319, 199, 15}}, event_case{0x0013, 0xFFFF, 5, {-1, 5, 3}},
          event_case{0x0008, 0x8000, 0x8000, {-16384, -32768, 8}}}) {
        virtual_pc::use_virtual_clock();
        cpu_registers regs;
        regs.ebx = c.bx;
        regs.ecx = c.cx;
        regs.edx = c.dx;
        zonmouseevent(regs);
        EXPECT_EQ(current_pointer(), c.expected) << std::hex << c.bx << " " << c.cx;
    }
}

TEST(mouse, buttons_follow_the_host_mouse) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    start_in_mode_13h();
    virtual_pc::mouse_button_down(left);
    EXPECT_EQ(zptrbuttons.load(), 1);
    virtual_pc::mouse_button_down(right);
    EXPECT_EQ(zptrbuttons.load(), 3);
    virtual_pc::mouse_button_up(left);
    EXPECT_EQ(zptrbuttons.load(), 2);
}

TEST(mouse, limits_hold_the_pointer_on_the_320x200_scale) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    start_in_mode_13h();
    // The limits are left, top, right and bottom, and the pointer may stand on them: driver
    // position 639, 199 would be 319, 199 and is held at 100, 150.
    zlimitpointer(10, 20, 100, 150);
    virtual_pc::mouse_move_to(0, 0);
    EXPECT_EQ(current_pointer(), (pointer{10, 20, 0}));
    virtual_pc::mouse_move_to(639, 199);
    EXPECT_EQ(current_pointer(), (pointer{100, 150, 0}));
}

TEST(mouse, placing_sets_the_globals_and_hands_the_driver_an_even_x) {
    start_in_mode_13h();
    zplacepointer(7, 9);
    EXPECT_EQ(current_pointer(), (pointer{7, 9, 0}));
    cpu_registers status;
    // Function 3 of int 33h returns the driver's own position in cx and dx. Its x is 14, twice 7,
    // so the next halving gives 7 again.
    status.eax = 0x0003;
    call_interrupt(0x33, status);
    EXPECT_EQ(status.ecx & 0xFFFF, 14u);
    EXPECT_EQ(status.edx & 0xFFFF, 9u);
}

// The screen around (100, 50) after zstartvga filled it with colour 7.
std::vector<uint8_t> screen_under_pointer() {
    std::vector<uint8_t> pixels;
    // Row by row, the order of a block's pixels, so the result compares directly with the 16x16
    // background.
    for (int y = 50; y < 66; ++y)
        for (int x = 100; x < 116; ++x) pixels.push_back(zpeekpixel(x, y));
    return pixels;
}

TEST(mouse, the_pointer_shows_once_every_hide_is_undone) {
    start_in_mode_13h();
    zfilltarget(7);
    zplacepointer(100, 50);
    const std::vector<uint8_t> background(16 * 16, 7);
    // The driver keeps a count that starts at -1 and shows the pointer at 0. The calls below take
    // it to 0, then -1, -2, -1 (still hidden) and back to 0.
    zrevealpointer();
    EXPECT_EQ(zpeekpixel(100, 50), 0) << "the arrow's outline at its tip";
    EXPECT_EQ(zpeekpixel(101, 51), 15) << "its body";
    EXPECT_EQ(zpeekpixel(115, 50), 7) << "outside the arrow";
    zconcealpointer();
    EXPECT_EQ(screen_under_pointer(), background);
    zconcealpointer();
    zrevealpointer();
    EXPECT_EQ(screen_under_pointer(), background) << "one hide is still in force";
    // Both corners are included, so this is 16x16, or 256 pixels.
    block *grabbed = zgrabblock(100, 50, 115, 65);
    EXPECT_EQ(std::vector<uint8_t>(block_pixels(grabbed), block_pixels(grabbed) + 256), background);
    zdiscardblock(grabbed);
    zrevealpointer();
    EXPECT_NE(screen_under_pointer(), background);
    zstopmouse();
    EXPECT_EQ(screen_under_pointer(), background) << "the reset hides it";
}

TEST(mouse, stopping_centres_the_globals_and_drops_the_event_handler) {
    start_in_mode_13h();
    virtual_pc::mouse_move_to(20, 30);
    // The button is still held when the mouse stops, so the zero expected next comes from the stop
    // and not from a release.
    virtual_pc::mouse_button_down(left);
    zstopmouse();
    EXPECT_EQ(current_pointer(), (pointer{160, 100, 0}));
    virtual_pc::mouse_move_to(40, 60);
    EXPECT_EQ(current_pointer(), (pointer{160, 100, 0}));
}

TEST(mouse, waiting_for_release_returns_at_once_with_no_button_down) {
    start_in_mode_13h();
    zawaitrelease();
    EXPECT_EQ(zptrbuttons.load(), 0);
}

TEST(mouse, waiting_for_release_returns_after_the_buttons_come_up) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    setenv("ZBK_FRONTEND", "none", 1);
    // No virtual clock here: the button comes up from another thread after 50 ms of real time.
    zstartvga();
    ASSERT_EQ(zstartmouse(), 3);
    virtual_pc::mouse_button_down(right);
    // Waits until the press has reached the globals; otherwise zawaitrelease could find no button
    // down and return before the release.
    while (zptrbuttons.load() != 2) {
    }
    std::atomic<bool> released{false};
    std::thread host([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Set before the button comes up, so that a wait ended by the release is sure to find it
        // true.
        released = true;
        virtual_pc::mouse_button_up(right);
    });
    zawaitrelease();
    EXPECT_TRUE(released.load());
    EXPECT_EQ(zptrbuttons.load(), 0);
    // A thread must be joined before its destructor runs, or the program is terminated.
    host.join();
}

} // namespace
