// The game port at 201h: the axis one-shots that a write starts, each lasting a number of port
// reads set by its stick's position; axes with nothing connected; the buttons, active low; and a
// PC without a game port. On the virtual clock.
#include <array>
#include <gtest/gtest.h>

#include "machine.h"
#include "own_process.h"
#include "runtime.h"

namespace {

using virtual_pc::sticks::a;
using virtual_pc::sticks::b;

constexpr uint16_t game_port = 0x201;
// Well above the 601 reads of the longest one-shot, so a bit still up at the end has nothing to
// time it.
constexpr int reads_watched = 2000;
constexpr int never_dropped = -1;

// For axis bits 0-3: the last read after a write that still showed the bit, when every read
// before it showed it too and none after it did; never_dropped when the bit stayed up throughout.
std::array<int, 4> last_high_reads() {
    // The write starts the four one-shots together; the reads that follow are what makes them run
    // out.
    port_out(game_port, 0xFF);
    std::array<int, 4> last{never_dropped, never_dropped, never_dropped, never_dropped};
    std::array<bool, 4> dropped{};
    for (int read = 0; read < reads_watched; ++read) {
        const uint8_t value = port_in(game_port);
        for (int axis = 0; axis < 4; ++axis) {
            const bool high = value & (1 << axis);
            EXPECT_FALSE(high && dropped[axis]) << "axis " << axis << " rose again at " << read;
            if (!high && !dropped[axis]) {
                dropped[axis] = true;
                // This read is the first to show the bit low, so the last high one was the read
                // before it.
                last[axis] = read - 1;
            }
        }
    }
    return last;
}

TEST(game_port, each_axis_stays_up_for_reads_set_by_its_position) {
    virtual_pc::use_virtual_clock();
    virtual_pc::stick_plug(a);
    virtual_pc::stick_plug(b);
    struct position_case {
        double ax, ay, bx, by;
        std::array<int, 4> last;
    };
    // The last high read is 300 + 300 * position: 0.5 gives 450, -0.25 gives 225 and 0.1 gives
    // 330. Positions beyond -1 and 1 count as those ends, so -7 gives 0 and 3 gives 600. The order
    // is stick A's x and y, then stick B's.
    for (const position_case c : {
             position_case{0, 0, 0, 0, {300, 300, 300, 300}},
             position_case{-1, 1, 1, -1, {0, 600, 600, 0}},
             position_case{0.5, -0.25, -0.5, 0.1, {450, 225, 150, 330}},
             position_case{-7, 3, 1e9, -1e9, {0, 600, 600, 0}}, // held at the ends
         }) {
        virtual_pc::stick_move_to(a, c.ax, c.ay);
        virtual_pc::stick_move_to(b, c.bx, c.by);
        EXPECT_EQ(last_high_reads(), c.last) << c.ax << " " << c.ay << " " << c.bx << " " << c.by;
    }
}

TEST(game_port, the_position_at_the_write_times_the_whole_one_shot) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    virtual_pc::stick_plug(a);
    port_out(game_port, 0xFF);
    for (int read = 0; read < 100; ++read) port_in(game_port);
    virtual_pc::stick_move_to(a, -1, -1);
    // The 100 reads before the move count as high, and the loop adds those after it. A centred
    // axis is up for reads 0 to 300, which makes 301; had the move taken effect at once, the bit
    // would already be down and the count would stay at 100.
    int high = 100;
    while (port_in(game_port) & 0x01) ++high;
    EXPECT_EQ(high, 301);
    EXPECT_EQ(last_high_reads()[0], 0) << "the next write takes the new position";
}

TEST(game_port, axes_with_nothing_connected_never_drop) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    EXPECT_EQ(last_high_reads(), (std::array{-1, -1, -1, -1})) << "no stick";
    virtual_pc::stick_plug(b, true, false);
    // Bit 2 is stick B's x axis and bit 3 its y axis. The missing y axis stays up although the
    // stick itself is plugged in.
    EXPECT_EQ(last_high_reads(), (std::array{-1, -1, 300, -1})) << "stick B without its y axis";
    virtual_pc::stick_plug(a);
    virtual_pc::stick_unplug(b);
    EXPECT_EQ(last_high_reads(), (std::array{300, 300, -1, -1})) << "stick B unplugged";
}

TEST(game_port, before_any_write_and_after_the_one_shots_the_axis_bits_of_sticks_read_0) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    virtual_pc::stick_plug(a);
    // Stick A's two axis bits are 0. Stick B is not connected, so bits 2 and 3 stay 1, as do the
    // four bits of the released buttons: 0xFC.
    EXPECT_EQ(port_in(game_port), 0xFC);
    port_out(game_port, 0xFF);
    // 601 reads outlast even an axis at its far end, and so the centred ones as well.
    for (int read = 0; read <= 600; ++read) port_in(game_port);
    EXPECT_EQ(port_in(game_port), 0xFC);
}

TEST(game_port, pressed_buttons_read_0_in_bits_4_to_7) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    struct button_case {
        int stick, button;
        uint8_t value;
    };
    // The bit is 4 + 2 * stick + button, with A as 0 and B as 1: B's second button clears bit 7
    // and gives 0x7F. No stick is plugged in, so the axis bits stay 1 and buttons work without
    // one.
    for (const button_case c : {button_case{a, 0, 0xEF}, button_case{a, 1, 0xDF},
                                button_case{b, 0, 0xBF}, button_case{b, 1, 0x7F}}) {
        virtual_pc::stick_button_down(c.stick, c.button);
        EXPECT_EQ(port_in(game_port), c.value) << "stick " << c.stick << " button " << c.button;
        virtual_pc::stick_button_up(c.stick, c.button);
        EXPECT_EQ(port_in(game_port), 0xFF);
    }
    virtual_pc::stick_button_down(a, 0);
    virtual_pc::stick_button_down(b, 1);
    // Bits 4 and 7 are clear: 0xFF - 0x10 - 0x80 is 0x6F.
    EXPECT_EQ(port_in(game_port), 0x6F) << "buttons together";
}

TEST(game_port, a_pc_without_one_reads_ff) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    virtual_pc::stick_plug(a);
    virtual_pc::stick_button_down(a, 0);
    virtual_pc::set_game_port_installed(false);
    port_out(game_port, 0xFF);
    for (int read = 0; read < 10; ++read) EXPECT_EQ(port_in(game_port), 0xFF);
    virtual_pc::set_game_port_installed(true);
    // The button pressed before the port was taken away is still held, so bit 4 reads 0 again. The
    // mask leaves out the axis bits, which are not the point here.
    EXPECT_EQ(port_in(game_port) & 0xF0, 0xE0);
}

} // namespace
