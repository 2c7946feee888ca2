/*
 * Runs a front end's body on its own thread and ends it through a shared signal. A stop raises the
 * signal, waits for the body to finish, then joins. Mutex and condition variable guard the flags
 * and the time of last progress.
 */
#include "front_end_thread.h"

#include "machine.h"

#include <cstdio>

namespace frontend {

void stop_signal::raise() {
    {
        std::lock_guard lock(mutex_);
        raised_ = true;
        // The stall limit counts from here; an older time could make wait_finished give up at
        // once.
        last_progress_ = clock::now();
    }
    changed_.notify_all();
}

bool stop_signal::raised() const {
    std::lock_guard lock(mutex_);
    return raised_;
}

bool stop_signal::sleep_for(std::chrono::milliseconds duration) const {
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, duration, [this] { return raised_; });
}

void stop_signal::report_progress() const {
    std::lock_guard lock(mutex_);
    last_progress_ = clock::now();
}

void stop_signal::finish() {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    changed_.notify_all();
}

bool stop_signal::wait_finished(clock::duration stall_limit) const {
    std::unique_lock lock(mutex_);
    while (!finished_) {
        // Worked out anew on each pass, since report_progress wakes nobody: with a 3 s limit and a
        // report 2 s after the signal, the wait wakes at 3 s and goes on until 5 s.
        const clock::time_point stalled = last_progress_ + stall_limit;
        if (clock::now() >= stalled) return false;
        changed_.wait_until(lock, stalled);
    }
    return true;
}

void front_end_thread::start(std::function<void(const stop_signal &)> body) {
    thread_ = std::thread([this, body = std::move(body)] {
        body(signal_);
        signal_.finish();
    });
}

void front_end_thread::stop(int exit_code) {
    signal_.raise();
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id()) {
        // Destroying a thread that is still joinable would terminate the process.
        thread_.detach();
        return;
    }
    if (!signal_.wait_finished(stall_limit_)) {
        std::fprintf(stderr, "virtual PC: the front end stopped answering; ending without it\n");
        virtual_pc::end_program(exit_code);
    }
    thread_.join();
}

} // namespace frontend
