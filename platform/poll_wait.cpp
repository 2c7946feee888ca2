// Cheap waiting for a program that polls (poll_wait.h). A poll repeats when its source gave the
// same answer last time, the answer's steady time has not run out since, no machine event came
// and the program did nothing else in between: a loop that only polls. A drawing loop that polls
// once a frame is never a repeat (its polls lie in different steady times, or something else
// happened between them), so its pace stays as it was. The sleep ends at the answer's next
// possible change, at the first machine event, or at the start of the next display frame,
// whichever comes first: no input waits longer than that.
#include "poll_wait.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "bus.h"
#include "clock.h"
#include "cpu.h"
#include "devices/vga.h"

namespace virtual_pc {
namespace {

struct last_poll {
    bool known = false;
    uint32_t source = 0;
    poll_answer answer;
    uint64_t events = 0;   // machine events when it was read
    uint64_t activity = 0; // the program's other calls when it was read
};

// A waiting loop polls one source or a few (the keyboard and the mouse, say).
constexpr size_t sources_kept = 8;

struct poll_wait_state {
    std::atomic<bool> active{false};
    std::atomic<uint64_t> events{0};
    std::atomic<uint64_t> activity{0};
    std::atomic<uint64_t> polls{0};
    std::atomic<int> sleepers{0};
    std::mutex mutex; // guards the table and the sleep
    std::condition_variable woken;
    std::array<last_poll, sources_kept> table{};
    size_t next_replaced = 0;
};
poll_wait_state &state() {
    static auto *waits = new poll_wait_state();
    return *waits;
}

last_poll *find(uint32_t source) {
    for (auto &entry : state().table) {
        if (entry.known && entry.source == source) return &entry;
    }
    return nullptr;
}

bool may_sleep_here() {
    return state().active.load(std::memory_order_relaxed) && !in_interrupt() &&
           !interrupts_disabled_here();
}

} // namespace

void start_poll_waits() {
    state().active.store(true);
    start_quiet_watch();
}

void note_machine_event() {
    auto &s = state();
    s.events.fetch_add(1);
    if (s.sleepers.load() == 0) return;
    std::lock_guard lock(s.mutex);
    s.woken.notify_all();
}

void note_program_activity() {
    if (!in_interrupt()) state().activity.fetch_add(1, std::memory_order_relaxed);
}

uint64_t polls_made() {
    return state().polls.load(std::memory_order_relaxed);
}

bool wait_while_repeated(uint32_t source, const poll_answer &answer) {
    if (!may_sleep_here()) return false;
    auto &s = state();
    std::unique_lock lock(s.mutex);
    const uint64_t seen = s.events.load();
    const uint64_t count = now();
    const last_poll *last = find(source);
    if (!last || last->answer.value != answer.value || last->events != seen ||
        last->activity != s.activity.load(std::memory_order_relaxed) ||
        count >= last->answer.steady_until)
        return false;
    const uint64_t until = std::min(answer.steady_until, vga().frame_start(vga().frame_at(count) + 1));
    if (until <= count) return false;
    s.sleepers.fetch_add(1);
    s.woken.wait_until(lock, host_time_of(until), [&] { return s.events.load() != seen; });
    s.sleepers.fetch_sub(1);
    return true;
}

void remember_poll(uint32_t source, const poll_answer &answer) {
    if (in_interrupt()) return;
    auto &s = state();
    s.polls.fetch_add(1, std::memory_order_relaxed);
    if (!s.active.load(std::memory_order_relaxed)) return;
    std::lock_guard lock(s.mutex);
    last_poll *entry = find(source);
    if (!entry) {
        entry = &s.table[s.next_replaced];
        s.next_replaced = (s.next_replaced + 1) % sources_kept;
    }
    *entry = {true, source, answer, s.events.load(), s.activity.load(std::memory_order_relaxed)};
}

} // namespace virtual_pc
