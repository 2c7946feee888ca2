// The joystick module over the virtual game port: which sticks the probe finds, raw counts and
// buttons, the rest point, scaled positions and the calibration, with a scripted hand that moves
// the sticks and presses buttons from one sample to the next. On the virtual clock.
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "bus.h"
#include "devices/gameport.h"
#include "machine.h"
#include "own_process.h"
#include "zbk.h"

namespace {

using virtual_pc::sticks::a;
using virtual_pc::sticks::b;

constexpr uint8_t right_arrow = 0x4D;

// A scripted hand on a game port of the test's own: step n acts on that port's sticks before
// the module's n-th sample (which fires the port twice: once for the buttons, once to time the
// axes); after the last step the sticks stay as they are.
using hand_step = std::function<void(virtual_pc::game_port &)>;
// These live at namespace scope because the port handlers below are free functions that receive no
// object. They outlive a scripted_hand, so its constructor sets each of them anew.
virtual_pc::game_port hand_port;
std::vector<hand_step> hand_steps;
size_t port_writes = 0;

uint8_t read_hand_port(uint16_t port) {
    return hand_port.read(port);
}
void write_hand_port(uint16_t port, uint8_t value) {
    // Two writes make one sample: writes 0 and 1 belong to sample 0, writes 2 and 3 to sample 1.
    // The counter is already incremented when the next line tests it, so an odd value there marks
    // the first write of a pair. A step therefore runs once per sample, before the buttons are
    // read, and the axis timing that follows sees the same sticks.
    const size_t sample = port_writes++ / 2;
    if (port_writes % 2 == 1 && sample < hand_steps.size()) hand_steps[sample](hand_port);
    hand_port.write(port, value);
}

class scripted_hand {
  public:
    explicit scripted_hand(std::vector<hand_step> steps) {
        hand_port = {};
        // A script starts from a default port with both axes of stick A plugged in; anything else
        // it needs must be set by one of its steps.
        hand_port.plug(a, true, true);
        hand_steps = std::move(steps);
        port_writes = 0;
        virtual_pc::boot();
        virtual_pc::claim_ports(0x201, 0x201, {read_hand_port, write_hand_port});
    }
    ~scripted_hand() { virtual_pc::set_game_port_installed(true); }
    scripted_hand(const scripted_hand &) = delete;
    scripted_hand &operator=(const scripted_hand &) = delete;
    // Rounds down, so a sample whose second write has not come yet is not counted.
    size_t samples() const { return port_writes / 2; }
};

hand_step move(int stick, double x, double y) {
    return [=](virtual_pc::game_port &port) { port.move_to(stick, x, y); };
}
hand_step button(int stick, int n, bool down) {
    return [=](virtual_pc::game_port &port) { port.set_button(stick, n, down); };
}
// In the scripts below this is step 0, which zstartstick uses up with the one sample it takes for
// the rest point. The steps after it belong to the calibration.
const hand_step rest_a = move(a, 0, 0);
const hand_step unchanged = [](virtual_pc::game_port &) {};

// Everything but the stick number is zero. With centre and outrange at 0 a sample stores the plain
// count in posx and posy, which lets the tests compare raw counts.
stickstate record_for(int16_t stick) {
    stickstate s{};
    s.stickno = stick;
    return s;
}

struct reading {
    int x, y;
    friend bool operator==(const reading &, const reading &) = default;
};
// Lets gtest print both readings of a failed comparison as coordinates.
std::ostream &operator<<(std::ostream &out, const reading &r) {
    return out << "(" << r.x << ", " << r.y << ")";
}
// Takes one sample and returns the stored position. The result is checked with EXPECT, so a
// refused sample is reported and the test goes on with whatever the record holds.
reading sample(stickstate &s) {
    EXPECT_EQ(zsamplestick(&s), 1);
    return {s.posx, s.posy};
}

// The result of the probe is a set of bits: 1 for stick A, 2 for stick B, 3 for both. One
// answering axis is enough to set the bit of its stick.
TEST(zbkjoy, the_probe_finds_each_stick_with_at_least_one_axis) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    struct probe_case {
        const char *name;
        bool ax, ay, bx, by;
        int16_t found;
    };
    for (const probe_case c : {
             probe_case{"no stick", false, false, false, false, 0},
             probe_case{"stick A", true, true, false, false, 1},
             probe_case{"stick B", false, false, true, true, 2},
             probe_case{"both sticks", true, true, true, true, 3},
             probe_case{"stick A's x axis only", true, false, false, false, 1},
             probe_case{"stick B's y axis only", false, false, false, true, 2},
         }) {
        virtual_pc::stick_plug(a, c.ax, c.ay);
        virtual_pc::stick_plug(b, c.bx, c.by);
        EXPECT_EQ(zprobesticks(), c.found) << c.name;
    }
    virtual_pc::stick_plug(a);
    virtual_pc::stick_plug(b);
    virtual_pc::stick_move_to(a, 0.16, 0.16); // 348 reads: the last the probe can see
    EXPECT_EQ(zprobesticks(), 3) << "stick A near its rest";
    // A count is 300 + 300 x position, so 0.17 needs 351 reads, just past the limit, while 0.16
    // needs 348. Stick B is still found, which leaves 2.
    virtual_pc::stick_move_to(a, 0.17, 0.17);
    EXPECT_EQ(zprobesticks(), 2) << "stick A beyond the probe's 350 reads";
    virtual_pc::set_game_port_installed(false);
    EXPECT_EQ(zprobesticks(), 0) << "no game port";
    virtual_pc::set_game_port_installed(true);
}

TEST(zbkjoy, raw_counts_are_the_last_read_that_showed_each_axis) {
    virtual_pc::use_virtual_clock();
    virtual_pc::stick_plug(a);
    virtual_pc::stick_plug(b);
    struct raw_case {
        int stick;
        double x, y;
        reading counts;
    };
    // The ends and the middle pin down the scale, and the row with 1 and -1 would expose swapped
    // axes.
    for (const raw_case c :
         {raw_case{a, 0, 0, {300, 300}}, raw_case{a, -1, -1, {0, 0}}, raw_case{a, 1, 1, {600, 600}},
          raw_case{b, 1, -1, {600, 0}}, raw_case{b, 0.5, 0, {450, 300}}}) {
        virtual_pc::stick_move_to(c.stick, c.x, c.y);
        stickstate s = record_for(int16_t(c.stick));
        EXPECT_EQ(sample(s), c.counts) << "stick " << c.stick << " at " << c.x << ", " << c.y;
    }
    // The count minus the centre is kept in 16 bits: 300 - 1000 = -700 fits, while 300 + 32600 =
    // 32900 wraps to 32900 - 65536 = -32636.
    stickstate offset = record_for(0);
    offset.centrex = 1000;
    offset.centrey = -32600;
    virtual_pc::stick_move_to(a, 0, 0);
    EXPECT_EQ(sample(offset), (reading{-700, -32636})) << "16-bit differences";
}

TEST(zbkjoy, a_sample_stops_once_both_axes_dropped_or_after_2000_reads) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    stickstate s = record_for(0);
    virtual_pc::stick_plug(a);
    // Each port read moves the virtual clock on by one count, so the difference tells how many
    // reads the sample made.
    uint64_t before = virtual_pc::clock_counts();
    EXPECT_EQ(sample(s), (reading{300, 300}));
    // Counted from 0, reads 0 to 300 still show the axes and read 301 shows both dropped, which
    // makes 302 reads.
    EXPECT_EQ(virtual_pc::clock_counts() - before, 1u + 302u) << "port reads: buttons, axes";
    virtual_pc::stick_plug(a, true, false);
    before = virtual_pc::clock_counts();
    // The missing axis never drops, so the loop runs to its limit and stores the number of its
    // last read, 1999. The x axis still gets its own count.
    EXPECT_EQ(sample(s), (reading{300, 1999})) << "an absent y axis";
    EXPECT_EQ(virtual_pc::clock_counts() - before, 1u + 2000u);
}

TEST(zbkjoy, every_record_reads_all_four_buttons) {
    virtual_pc::use_virtual_clock();
    virtual_pc::stick_plug(a);
    virtual_pc::stick_plug(b);
    struct button_case {
        int stick, n;
        int16_t bits;
    };
    for (const button_case c :
         {button_case{a, 0, 1}, button_case{a, 1, 2}, button_case{b, 0, 4}, button_case{b, 1, 8}}) {
        virtual_pc::stick_button_down(c.stick, c.n);
        // The bits do not depend on the stick a record names: 1 and 2 are the buttons of stick A,
        // 4 and 8 those of stick B.
        for (int16_t record : {0, 1}) {
            stickstate s = record_for(record);
            sample(s);
            EXPECT_EQ(s.buttonbits, c.bits) << "record of stick " << record;
        }
        // Without the release the bits would add up, and the second row would read 3 instead of 2.
        virtual_pc::stick_button_up(c.stick, c.n);
    }
    stickstate s = record_for(0);
    sample(s);
    EXPECT_EQ(s.buttonbits, 0);
}

TEST(zbkjoy, a_disabled_record_is_neither_read_nor_calibrated) {
    virtual_pc::use_virtual_clock();
    virtual_pc::stick_plug(a);
    virtual_pc::stick_button_down(a, 0);
    // The seventh field is stickno, where -1 disables the record. The 7s reveal a write to the
    // other fields, and the button held down above would change buttonbits if the port were read.
    stickstate s{7, 7, 7, 7, 7, 7, -1, 7, 7};
    const stickstate before = s;
    EXPECT_EQ(zsamplestick(&s), 0);
    EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0);
    EXPECT_EQ(zcalibratestick(&s), 0);
    EXPECT_EQ(s.posx, 7);
    EXPECT_EQ(s.spanx, 7);
}

TEST(zbkjoy, starting_takes_the_rest_point_as_centre_and_span) {
    virtual_pc::use_virtual_clock();
    virtual_pc::stick_plug(a);
    virtual_pc::stick_plug(b);
    virtual_pc::stick_move_to(b, 0.1, -0.1);
    for (const int n : {1, 7}) { // any stick number but 0 and -1 is stick B
        stickstate s{};
        zstartstick(&s, n);
        EXPECT_EQ(s.stickno, n);
        EXPECT_EQ(s.outrange, 50);
        EXPECT_EQ((reading{s.centrex, s.centrey}), (reading{330, 270}));
        // The first span equals the centre count, so count 0 is the full negative end until a
        // calibration has measured the real travel.
        EXPECT_EQ((reading{s.spanx, s.spany}), (reading{330, 270}));
    }
    virtual_pc::stick_move_to(a, 0, 0);
    stickstate s{};
    zstartstick(&s, 0);
    struct scaled_case {
        double x, y;
        reading expected;
    };
    // With centre and span 300 and outrange 50, position -0.25 gives count 225, and -75 / 300 x 50
    // = -12.5 is cut to -12.
    for (const scaled_case c : {scaled_case{0, 0, {0, 0}}, scaled_case{1, -1, {50, -50}},
                                scaled_case{0.5, -0.25, {25, -12}}}) {
        virtual_pc::stick_move_to(a, c.x, c.y);
        EXPECT_EQ(sample(s), c.expected) << c.x << ", " << c.y;
    }
}

TEST(zbkjoy, scaled_positions_follow_the_formula_and_stay_in_range) {
    virtual_pc::use_virtual_clock();
    virtual_pc::stick_plug(a);
    struct scale_case {
        int count;           // raw x count the stick gives
        int16_t span, range; // centre 300
        int16_t expected;
    };
    // The formula is (count - centre) / span x range, cut toward zero and limited to plus or minus
    // the range. Count 450 with span 200 gives 150 / 200 x 100 = 75.
    for (const scale_case c : {
             scale_case{450, 200, 100, 75},
             scale_case{150, 300, 2000, -1000},
             scale_case{301, 3, 100, 33}, // truncated toward zero
             scale_case{299, 3, 100, -33},
             scale_case{329, 100, 100, 28},  // the quotient first: 0.29 x 100 is just below 29
             scale_case{600, 200, 100, 100}, // held at the range
             scale_case{0, 1, 2000, -2000},
             scale_case{301, 0, 100, 100}, // a span of 0: the end the deflection points to
             scale_case{299, 0, 100, -100},
             scale_case{300, 0, 100, 0},
         }) {
        // Inverts the scale of the stick, so that the sampled x count is c.count.
        virtual_pc::stick_move_to(a, (c.count - 300) / 300.0, 0);
        stickstate s{0, 0, 300, 300, c.span, 300, 0, 0, c.range};
        sample(s);
        EXPECT_EQ(s.posx, c.expected) << "count " << c.count << " span " << c.span;
    }
}

TEST(zbkjoy, calibrating_takes_the_spans_from_the_swirl_and_ends_when_the_button_is_let_go) {
    virtual_pc::use_virtual_clock();
    const scripted_hand hand({rest_a, move(a, -1, -0.5), move(a, 0.5, 1), rest_a,
                              button(a, 0, true), unchanged, button(a, 0, false)});
    stickstate s{};
    zstartstick(&s, 0);
    EXPECT_EQ(zcalibratestick(&s), 1);
    EXPECT_EQ(hand.samples(), 7u) << "it reads until the button is up again";
    // A span is half the distance between the lowest and the highest count: x went from 0 to 450
    // and y from 150 to 600, so both are 225.
    EXPECT_EQ((reading{s.spanx, s.spany}), (reading{225, 225}));
    EXPECT_EQ((reading{s.centrex, s.centrey}), (reading{300, 300}));
    // A calibration leaves outrange at 0, so the caller must set a range before samples are scaled
    // again.
    EXPECT_EQ(s.outrange, 0);
    s.outrange = 100;
    // The script is used up, so the stick is moved directly. Its deflection of 300 is more than
    // the span of 225 and would give 133, which is held at 100.
    hand_port.move_to(a, -1, 1);
    EXPECT_EQ(sample(s), (reading{-100, 100}));
    EXPECT_EQ(kbhit(), 0);
}

TEST(zbkjoy, a_button_of_the_other_stick_also_ends_a_calibration) {
    virtual_pc::use_virtual_clock();
    // The hand plugs in stick A only, yet the button of stick B counts, because a record of either
    // stick reads all the buttons.
    const scripted_hand hand(
        {rest_a, move(a, 1, 1), move(a, -1, -1), button(b, 1, true), button(b, 1, false)});
    stickstate s{};
    zstartstick(&s, 0);
    EXPECT_EQ(zcalibratestick(&s), 1);
    EXPECT_EQ(hand.samples(), 5u);
    EXPECT_EQ((reading{s.spanx, s.spany}), (reading{300, 300}));
}

// A key waiting when a calibration looks ends it after that sample; the key is read whole and
// any other key is left for the program.
TEST(zbkjoy, a_key_ends_a_calibration_with_0_and_exactly_that_key_is_read) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    struct key_case {
        const char *name;
        std::function<void()> press;
        std::vector<int> keys_left;
    };
    const key_case cases[] = {
        {"two keys",
         [] { virtual_pc::type_character('x'), virtual_pc::type_character('y'); },
         {'y'}},
        {"an extended key",
         [] {
             // getch delivers an extended key as two codes, so a calibration that read only the
             // first would leave the second in the buffer.
             virtual_pc::key_down(right_arrow, true);
             virtual_pc::key_up(right_arrow, true);
         },
         {}},
    };
    for (const key_case &c : cases) {
        SCOPED_TRACE(c.name);
        virtual_pc::use_virtual_clock();
        const scripted_hand hand({rest_a, move(a, 1, 0)});
        stickstate s{};
        zstartstick(&s, 0);
        c.press();
        virtual_pc::advance_clock(virtual_pc::pit_input_hz / 10); // every key in the buffer
        EXPECT_EQ(zcalibratestick(&s), 0);
        EXPECT_EQ(hand.samples(), 3u) << "the start, one sample of the swirl, one after it";
        // Both samples of the calibration saw x at 600, so highest minus lowest is 0. The rest
        // count of 300 taken by zstartstick does not enter, or the span would be 150.
        EXPECT_EQ(s.spanx, 0) << "the spans of the swirl so far";
        std::vector<int> left;
        while (kbhit()) left.push_back(getch());
        EXPECT_EQ(left, c.keys_left);
    }
}

} // namespace
