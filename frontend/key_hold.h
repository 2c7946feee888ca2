// Keys held down on the PC, each for at least a minimum time: a program that polls the key table
// once a frame misses a key that goes down and up between two looks (a fast tap, or a tool that
// sends both at once). A release that comes sooner waits until the key has been down that long.
#pragma once

#include "key_names.h"

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace frontend {

// Longer than a frame of a slow game (a few tens of frames a second with a small ZBK_CPU_SPEED
// share, or while the host is busy).
constexpr std::chrono::milliseconds minimum_key_hold{80};

// Sends a key down or up to the PC's keyboard.
void send_to_pc(key_code key, bool down);

class key_hold {
  public:
    using clock = std::chrono::steady_clock;
    // Sends a key down (true) or up (false) to the PC.
    using key_sender = std::function<void(key_code key, bool down)>;

    explicit key_hold(key_sender send) : send_(std::move(send)) {}

    // The key goes down at `now`. A release of it still waiting goes first, so that the program
    // sees two presses.
    void press(key_code key, clock::time_point now);
    // The key is let go at `now`: it goes up now, or when its minimum hold ends.
    void release(key_code key, clock::time_point now);
    // Sends the waiting releases that are due at `now`.
    void release_due(clock::time_point now);
    // Every key held goes up now, waiting or not.
    void release_all();

    // When the next waiting release is due; nothing while none waits.
    std::optional<clock::time_point> next_release() const;

  private:
    struct held_key {
        key_code key;
        clock::time_point down_since;
        bool released = false; // let go, waiting for its minimum hold to end
    };
    std::vector<held_key>::iterator find(key_code key);
    // Sends the key up and forgets it; gives the key after it.
    std::vector<held_key>::iterator send_up(std::vector<held_key>::iterator held);
    static bool due(const held_key &held, clock::time_point now);

    key_sender send_;
    std::vector<held_key> held_;
};

} // namespace frontend
