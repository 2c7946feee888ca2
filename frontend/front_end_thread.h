// The thread a front end runs on, and the signal that tells it to finish.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace frontend {

class stop_signal {
  public:
    using clock = std::chrono::steady_clock;

    void raise();
    bool raised() const;
    // Sleeps for `duration` unless the signal is raised first; true when it was not raised.
    bool sleep_for(std::chrono::milliseconds duration) const;
    // Tells a stop that waits for the body that it is still at work after the signal (a window
    // kept open on the program's last text): the stop waits that much longer.
    void report_progress() const;

  private:
    friend class front_end_thread;
    void finish();
    // True once the body has finished; false when it made no progress for `stall_limit`.
    bool wait_finished(clock::duration stall_limit) const;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool raised_ = false;
    bool finished_ = false;
    mutable clock::time_point last_progress_{};
};

class front_end_thread {
  public:
    // How long a stop waits for a body that reports no progress: a window stuck in its GL driver
    // must not keep a finished program from ending.
    static constexpr std::chrono::seconds default_stall_limit{3};

    explicit front_end_thread(stop_signal::clock::duration stall_limit = default_stall_limit)
        : stall_limit_(stall_limit) {}
    front_end_thread(const front_end_thread &) = delete;
    front_end_thread &operator=(const front_end_thread &) = delete;
    ~front_end_thread() { stop(EXIT_FAILURE); }

    void start(std::function<void(const stop_signal &)> body);
    // Raises the signal and waits for the body to return. A body that stalls (no progress for
    // the stall limit after the signal, or after its last report) is left behind: the process
    // ends at once with `exit_code`, as the program would have. A stop that arrives on this very
    // thread (the body ended the program and exit handlers run there) only lets the thread go:
    // waiting for itself would never end.
    void stop(int exit_code);

  private:
    stop_signal::clock::duration stall_limit_;
    stop_signal signal_;
    std::thread thread_;
};

} // namespace frontend
