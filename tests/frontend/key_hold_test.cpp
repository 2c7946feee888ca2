/*
 * Drives a key_hold with made-up times and checks which key events it sends, in what order, and
 * when the next one is due. Each test builds its own recorder, presses and releases keys at
 * offsets from a fixed start, then compares the list of sent events. A release that comes too
 * early waits until the minimum hold has passed since its press. Nothing here sleeps: a waiting
 * release goes out when release_due is called with a late enough time.
 */
#include "key_hold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace frontend {
namespace {

using namespace std::chrono_literals;

constexpr key_code esc{0x01}, up{0x48, true};

// A key_hold that writes down what it sends, on a clock the test moves.
struct recorded_keys {
    std::vector<std::string> sent;
    // The callback captures this, so a copied or moved recorder would still write to the old one.
    // sent is declared before keys so that it exists first and outlives the key_hold that writes
    // to it.
    key_hold keys{[this](key_code key, bool down) {
        // The number is decimal and leaves out the extended flag: up, 0x48, is written as 72.
        sent.push_back(std::to_string(key.scan_code) + (down ? " down" : " up"));
    }};
    key_hold::clock::time_point start{};
    key_hold::clock::time_point at(std::chrono::milliseconds offset) const {
        return start + offset;
    }
};

TEST(key_hold, a_fast_tap_stays_down_for_the_minimum_hold) {
    recorded_keys r;
    r.keys.press(esc, r.at(0ms));
    r.keys.release(esc, r.at(2ms));
    EXPECT_EQ(r.sent, std::vector<std::string>{"1 down"}) << "not yet up";
    EXPECT_EQ(r.keys.next_release(), r.at(minimum_key_hold));
    // One millisecond before the due time nothing may go out, so the list still holds the single
    // press.
    r.keys.release_due(r.at(minimum_key_hold - 1ms));
    EXPECT_EQ(r.sent.size(), 1u);
    r.keys.release_due(r.at(minimum_key_hold));
    EXPECT_EQ(r.sent, (std::vector<std::string>{"1 down", "1 up"}));
    EXPECT_EQ(r.keys.next_release(), std::nullopt);
}

TEST(key_hold, a_key_held_longer_goes_up_when_let_go) {
    recorded_keys r;
    r.keys.press(up, r.at(0ms));
    r.keys.release(up, r.at(minimum_key_hold + 100ms));
    EXPECT_EQ(r.sent, (std::vector<std::string>{"72 down", "72 up"}));
    EXPECT_EQ(r.keys.next_release(), std::nullopt);
}

TEST(key_hold, a_second_tap_during_the_hold_sends_the_first_release_before_it) {
    recorded_keys r;
    r.keys.press(esc, r.at(0ms));
    r.keys.release(esc, r.at(5ms));
    r.keys.press(esc, r.at(10ms));
    r.keys.release(esc, r.at(15ms));
    // The second press cannot go out while the key is still down, so the first release is sent
    // early, at 10 ms. The second release waits in turn, timed from the second press.
    EXPECT_EQ(r.sent, (std::vector<std::string>{"1 down", "1 up", "1 down"}));
    EXPECT_EQ(r.keys.next_release(), r.at(10ms + minimum_key_hold));
}

TEST(key_hold, waiting_releases_go_in_the_order_they_fall_due) {
    recorded_keys r;
    r.keys.press(esc, r.at(0ms));
    r.keys.press(up, r.at(20ms));
    r.keys.release(up, r.at(21ms));
    // esc is let go last but was pressed first, so it falls due first: at the minimum hold,
    // against 20 ms later for up.
    r.keys.release(esc, r.at(22ms));
    EXPECT_EQ(r.keys.next_release(), r.at(minimum_key_hold));
    r.keys.release_due(r.at(minimum_key_hold));
    EXPECT_EQ(r.sent.back(), "1 up");
    EXPECT_EQ(r.keys.next_release(), r.at(20ms + minimum_key_hold));
    r.keys.release_due(r.at(20ms + minimum_key_hold));
    EXPECT_EQ(r.sent.back(), "72 up");
}

TEST(key_hold, letting_everything_go_releases_held_and_waiting_keys_at_once) {
    recorded_keys r;
    r.keys.press(esc, r.at(0ms));
    r.keys.press(up, r.at(0ms));
    r.keys.release(up, r.at(1ms));
    r.keys.release_all();
    EXPECT_EQ(r.sent, (std::vector<std::string>{"1 down", "72 down", "1 up", "72 up"}));
    // esc was still held when release_all sent its release, so this late release must add no fifth
    // event.
    r.keys.release(esc, r.at(100ms));
    EXPECT_EQ(r.sent.size(), 4u) << "a key already up is not sent up again";
}

} // namespace
} // namespace frontend
