// The thread a front end runs on, and the signal that tells it to finish.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace frontend {

class stop_signal {
  public:
    void raise();
    bool raised() const;
    // Sleeps for `duration` unless the signal is raised first; true when it was not raised.
    bool sleep_for(std::chrono::milliseconds duration) const;

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable raised_changed_;
    bool raised_ = false;
};

class front_end_thread {
  public:
    front_end_thread() = default;
    front_end_thread(const front_end_thread &) = delete;
    front_end_thread &operator=(const front_end_thread &) = delete;
    ~front_end_thread() { stop(); }

    void start(std::function<void(const stop_signal &)> body);
    // Raises the signal and waits for the body to return. A stop that arrives on this very thread
    // (the body ended the program and exit handlers run there) only lets the thread go: waiting
    // for itself would never end.
    void stop();

  private:
    stop_signal signal_;
    std::thread thread_;
};

} // namespace frontend
