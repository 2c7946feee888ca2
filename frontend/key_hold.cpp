/*
 * Keeps the list of keys that are down and decides when each may go up, passing every change to
 * the sender given to the constructor. A key enters the list in press and leaves it through
 * send_up. No timer runs here: the caller has to ask next_release and call release_due at that
 * time, or a short tap stays down.
 */
#include "key_hold.h"

#include "machine.h"

#include <algorithm>

namespace frontend {

void send_to_pc(key_code key, bool down) {
    if (down)
        virtual_pc::key_down(key.scan_code, key.extended);
    else
        virtual_pc::key_up(key.scan_code, key.extended);
}

std::vector<key_hold::held_key>::iterator key_hold::find(key_code key) {
    return std::ranges::find(held_, key, &held_key::key);
}

std::vector<key_hold::held_key>::iterator key_hold::send_up(std::vector<held_key>::iterator held) {
    // Copied first, because the erase destroys the entry that `held` points to.
    const key_code key = held->key;
    const auto next = held_.erase(held);
    send_(key, false);
    return next;
}

// The limit itself counts: a key down at 0 ms is due at 80 ms.
bool key_hold::due(const held_key &held, clock::time_point now) {
    return held.released && now - held.down_since >= minimum_key_hold;
}

void key_hold::press(key_code key, clock::time_point now) {
    if (const auto held = find(key); held != held_.end()) {
        // A repeated press of a key not let go sends nothing and keeps the first down time.
        if (!held->released) return;
        send_up(held);
    }
    held_.push_back({key, now});
    send_(key, true);
}

void key_hold::release(key_code key, clock::time_point now) {
    const auto held = find(key);
    if (held == held_.end()) return;
    held->released = true;
    if (due(*held, now)) send_up(held);
}

void key_hold::release_due(clock::time_point now) {
    for (auto held = held_.begin(); held != held_.end();) {
        held = due(*held, now) ? send_up(held) : held + 1;
    }
}

void key_hold::release_all() {
    while (!held_.empty()) send_up(held_.begin());
}

std::optional<key_hold::clock::time_point> key_hold::next_release() const {
    std::optional<clock::time_point> next;
    for (const held_key &held : held_)
        if (held.released && (!next || held.down_since + minimum_key_hold < *next))
            next = held.down_since + minimum_key_hold;
    return next;
}

} // namespace frontend
