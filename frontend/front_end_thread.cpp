/*
 * Runs a front end's body on its own thread and ends it through a mutex-guarded flag, whose
 * condition variable also cuts short a sleeping body.
 */
#include "front_end_thread.h"

namespace frontend {

void stop_signal::raise() {
    {
        std::lock_guard lock(mutex_);
        raised_ = true;
    }
    raised_changed_.notify_all();
}

bool stop_signal::raised() const {
    std::lock_guard lock(mutex_);
    return raised_;
}

bool stop_signal::sleep_for(std::chrono::milliseconds duration) const {
    std::unique_lock lock(mutex_);
    // The predicate makes a signal raised before the call end the sleep at once, and sends
    // spurious wake-ups back to waiting.
    return !raised_changed_.wait_for(lock, duration, [this] { return raised_; });
}

void front_end_thread::start(std::function<void(const stop_signal &)> body) {
    thread_ = std::thread([this, body = std::move(body)] { body(signal_); });
}

void front_end_thread::stop() {
    signal_.raise();
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

} // namespace frontend
