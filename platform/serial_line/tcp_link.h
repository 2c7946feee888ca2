// The telephone line or cable behind a serial port, carried over TCP: one connection at a time to
// another copy of the virtual PC (or any TCP service), with byte buffers both ways that a thread
// of its own moves to and from the socket, so that a slow, stalled or vanished peer never holds
// up the machine. The link either waits for calls on a listening address or places them.
//
// A call that rings is answered on the line itself: the called link sends "RING\r\n" as soon as
// the connection is up and "CONNECT\r\n" when it is answered, before any byte of the call. A
// caller that waits for the answer takes both off the line; when the far end sends something
// else, or nothing within two seconds, it is a service that answers as it accepts (or another
// copy's cable), and the call is up at once with those bytes its first.
//
// Incoming bytes wait in a buffer of 64 KiB; while it is full the socket is not read, so TCP
// holds the peer back. Outgoing bytes that find their buffer of 64 KiB full (the peer does not
// read) are lost, as bytes on a serial line are when nobody takes them.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace virtual_pc {

// "host:port" split; false for text that is not one.
struct network_address {
    std::string host;
    uint16_t port = 0;
};
std::optional<network_address> parse_network_address(const std::string &text);

class tcp_link {
  public:
    enum class event { none, connected, call_failed, call_arrived, call_ended };

    // `changed` is called from the link's thread whenever bytes arrive or an event is posted.
    explicit tcp_link(std::function<void()> changed);
    ~tcp_link();
    tcp_link(const tcp_link &) = delete;
    tcp_link &operator=(const tcp_link &) = delete;

    // Waits for calls at `address` (port 0: one the system picks). With `answer_at_once` a
    // call is taken as it comes (a cable); otherwise it rings until answer() or until the
    // caller gives up. False, with a message on standard error, when the address is taken.
    bool listen(const network_address &address, bool answer_at_once);
    // The port listened on, 0 when not listening.
    uint16_t listening_port() const { return listening_port_.load(); }

    // Places a call in the background: event connected or call_failed follows. With
    // `wait_for_answer` connected comes once a far end that rings has answered.
    void call(const network_address &address, bool wait_for_answer = false);
    void answer();
    void hang_up();

    bool connected() const;
    bool ringing() const;
    // The oldest event not yet taken.
    event take_event();

    size_t bytes_waiting() const;
    std::optional<uint8_t> take_byte();
    void send_byte(uint8_t byte);
    // Drops what has arrived and not been taken (a modem that is not on line discards it).
    void discard_received();

  private:
    void run();
    bool answer_requested();
    void post(event what);
    void wake_thread();
    void serve_connection(bool readable, bool writable);
    void accept_call(int listening);
    void place_call(const network_address &address, bool wait_for_answer);
    void close_connection(bool tell);
    void take_call_setup(const uint8_t *bytes, size_t n);
    void call_answered();
    bool answer_overdue() const;

    std::function<void()> changed_;
    mutable std::mutex mutex_;
    std::deque<uint8_t> received_, to_send_;
    std::deque<event> events_;
    std::optional<network_address> call_request_;
    bool wait_for_answer_ = false; // of the call requested
    bool hang_up_request_ = false, answer_request_ = false;
    bool answer_at_once_ = false;
    int listen_fd_ = -1;                       // set under the mutex, read by the thread
    int connection_fd_ = -1, ringing_fd_ = -1; // the thread's own
    // The thread's own too: a call placed that waits for its answer, what has come of the call
    // set-up so far, whether the far end rang, and since when it has waited.
    bool awaiting_answer_ = false, far_end_rang_ = false;
    std::string call_setup_;
    std::chrono::steady_clock::time_point awaiting_since_;
    bool connected_ = false, ringing_ = false;
    std::atomic<uint16_t> listening_port_{0};
    int wake_fds_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace virtual_pc
