/*
 * Carries one call at a time over TCP, with the traffic on a thread of its own. The public methods
 * leave requests, flags and bytes under mutex_ and write to a pipe; run() wakes from poll(), takes
 * the requests, moves bytes between the sockets and the two buffers, queues events and calls
 * changed_. The connection's and the ringing call's sockets are the thread's alone until the
 * destructor has joined it. An end that rings before answering sends RING and later CONNECT, and
 * the calling end's take_call_setup() strips both before the data begins.
 */
#include "tcp_link.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

namespace virtual_pc {
namespace {

// Bounds both buffers: at this size received_ is no longer filled and to_send_ drops new bytes. A
// read begun just below it may carry received_ past it by up to 4095 bytes.
constexpr size_t buffer_bytes = 64 * 1024;
constexpr int call_timeout_ms = 5000;
constexpr int idle_poll_ms = 500;
constexpr std::string_view ring_signal = "RING\r\n", answer_signal = "CONNECT\r\n";
// A far end that sends no ring for this long is taken to have answered: it may be a plain TCP
// service waiting for the caller to speak.
constexpr auto ring_signal_wait = std::chrono::seconds(2);

// One thread serves several sockets, so no single one may block it; TCP_NODELAY sends single typed
// bytes at once instead of gathering them.
void make_non_blocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Owns the list, so addresses taken from it are valid just as long as this object.
struct resolved_address {
    addrinfo *list = nullptr;
    ~resolved_address() {
        if (list) freeaddrinfo(list);
    }
};

bool resolve(const network_address &address, bool passive, resolved_address &out) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = passive ? AI_PASSIVE : 0;
    const std::string port = std::to_string(address.port);
    return getaddrinfo(address.host.c_str(), port.c_str(), &hints, &out.list) == 0;
}

// A non-blocking connect that gives up after call_timeout_ms; the socket, or -1.
int connect_to(const addrinfo &target) {
    const int fd = socket(target.ai_family, target.ai_socktype | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    make_non_blocking(fd);
    if (connect(fd, target.ai_addr, target.ai_addrlen) != 0 && errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    // POLLOUT comes on failure as well as on success, hence the look at SO_ERROR. run() serves
    // nothing else meanwhile: a hang-up, or the destructor's join, may wait 5 seconds for each
    // address tried.
    pollfd done{fd, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    if (poll(&done, 1, call_timeout_ms) != 1 ||
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::optional<network_address> parse_network_address(const std::string &text) {
    // The last colon splits, so [::1]:5038 gives host ::1 and port 5038. A plain number such as
    // 5551234 gives nullopt, which sends the modem to its directory. Refused too are :5038, host:,
    // host:80x and host:70000; port 0 passes, and listen() then asks which port the system chose.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    unsigned port = 0;
    const char *first = text.data() + colon + 1, *last = text.data() + text.size();
    auto [stop, error] = std::from_chars(first, last, port);
    if (error != std::errc{} || stop != last || first == last || port > 65535) return std::nullopt;
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return network_address{host, uint16_t(port)};
}

// The pipe has to exist before the thread that polls it. The callback runs on that thread, not on
// the owner's, and must allow for it.
tcp_link::tcp_link(std::function<void()> changed) : changed_(std::move(changed)) {
    if (pipe2(wake_fds_, O_NONBLOCK | O_CLOEXEC) != 0) std::perror("virtual PC: serial line");
    thread_ = std::thread([this] { run(); });
}

// Join before close: until it ends, the thread may be polling or reading these descriptors. The
// wake spares waiting out an idle poll.
tcp_link::~tcp_link() {
    stopping_.store(true);
    wake_thread();
    thread_.join();
    for (int fd : {listen_fd_, connection_fd_, ringing_fd_, wake_fds_[0], wake_fds_[1]})
        if (fd >= 0) close(fd);
}

bool tcp_link::listen(const network_address &address, bool answer_at_once) {
    resolved_address resolved;
    if (!resolve(address, true, resolved)) {
        std::fprintf(stderr, "virtual PC: serial line: cannot resolve %s\n", address.host.c_str());
        return false;
    }
    const addrinfo &where = *resolved.list;
    const int fd = socket(where.ai_family, where.ai_socktype | SOCK_CLOEXEC, 0);
    const int on = 1;
    // Lets a restarted program bind while connections of the run before linger in TIME_WAIT.
    if (fd >= 0) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (fd < 0 || bind(fd, where.ai_addr, where.ai_addrlen) != 0 || ::listen(fd, 4) != 0) {
        std::fprintf(stderr, "virtual PC: serial line: cannot wait for calls on %s:%u\n",
                     address.host.c_str(), unsigned(address.port));
        if (fd >= 0) close(fd);
        return false;
    }
    make_non_blocking(fd);
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &size);
    const uint16_t port =
        ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6 &>(bound).sin6_port
                                          : reinterpret_cast<sockaddr_in &>(bound).sin_port);
    {
        // Set under one lock, so that the thread never sees the new socket with the old answering
        // mode.
        std::lock_guard lock(mutex_);
        listen_fd_ = fd;
        answer_at_once_ = answer_at_once;
    }
    listening_port_.store(port);
    std::fprintf(stderr, "virtual PC: serial line waits for calls on %s:%u\n", address.host.c_str(),
                 unsigned(port));
    wake_thread();
    return true;
}

// One request is kept: a second call() before the thread takes the first replaces it. The outcome
// comes as an event, connected or call_failed, unless hang_up() gets in between.
void tcp_link::call(const network_address &address, bool wait_for_answer) {
    {
        std::lock_guard lock(mutex_);
        call_request_ = address;
        wait_for_answer_ = wait_for_answer;
    }
    wake_thread();
}

// On line at once, so that bytes sent from now on are kept, behind the answer that tells the
// caller; the thread takes the socket over.
void tcp_link::answer() {
    {
        std::lock_guard lock(mutex_);
        if (!ringing_) return;
        ringing_ = false;
        connected_ = true;
        received_.clear();
        to_send_.assign(answer_signal.begin(), answer_signal.end());
        answer_request_ = true;
    }
    wake_thread();
}

// Flags and unsent bytes are cleared at once, so the line reads as down on return, while the
// thread closes the sockets later. The hang-up itself posts no event.
void tcp_link::hang_up() {
    {
        std::lock_guard lock(mutex_);
        hang_up_request_ = true;
        call_request_.reset();
        connected_ = false;
        ringing_ = false;
        to_send_.clear();
    }
    wake_thread();
}

bool tcp_link::connected() const {
    std::lock_guard lock(mutex_);
    return connected_;
}

bool tcp_link::ringing() const {
    std::lock_guard lock(mutex_);
    return ringing_;
}

tcp_link::event tcp_link::take_event() {
    std::lock_guard lock(mutex_);
    if (events_.empty()) return event::none;
    const event first = events_.front();
    events_.pop_front();
    return first;
}

size_t tcp_link::bytes_waiting() const {
    std::lock_guard lock(mutex_);
    return received_.size();
}

std::optional<uint8_t> tcp_link::take_byte() {
    bool was_full;
    uint8_t byte;
    {
        std::lock_guard lock(mutex_);
        if (received_.empty()) return std::nullopt;
        was_full = received_.size() >= buffer_bytes;
        byte = received_.front();
        received_.pop_front();
    }
    if (was_full) wake_thread(); // the socket may be read again
    return byte;
}

void tcp_link::send_byte(uint8_t byte) {
    {
        std::lock_guard lock(mutex_);
        // Bytes sent without a connection, or while 64 KiB already wait for the network, are
        // dropped, so the sender is never held up.
        if (!connected_ || to_send_.size() >= buffer_bytes) return;
        to_send_.push_back(byte);
    }
    wake_thread();
}

void tcp_link::discard_received() {
    std::lock_guard lock(mutex_);
    received_.clear();
}

void tcp_link::post(event what) {
    {
        std::lock_guard lock(mutex_);
        events_.push_back(what);
    }
    // Called with the lock released, as the callback may go on to take_event() or others that lock
    // mutex_.
    changed_();
}

void tcp_link::wake_thread() {
    const char byte = 0;
    // The result can be ignored: when the pipe is full, the bytes already in it wake the thread.
    [[maybe_unused]] ssize_t written = write(wake_fds_[1], &byte, 1);
}

// A call that ends before it was answered failed.
void tcp_link::close_connection(bool tell) {
    if (connection_fd_ >= 0) close(connection_fd_);
    connection_fd_ = -1;
    {
        std::lock_guard lock(mutex_);
        connected_ = false;
        // received_ stays, so bytes that came before the end can still be read.
        to_send_.clear();
    }
    const bool unanswered = std::exchange(awaiting_answer_, false);
    if (tell) post(unanswered ? event::call_failed : event::call_ended);
}

// The call's first bytes come with the event, so that no one takes the one without the other
// (a modem drops what arrives while it is not on line).
void tcp_link::call_answered() {
    awaiting_answer_ = false;
    {
        std::lock_guard lock(mutex_);
        connected_ = true;
        received_.insert(received_.end(), call_setup_.begin(), call_setup_.end());
        events_.push_back(event::connected);
    }
    call_setup_.clear();
    changed_();
}

// The ring, then the answer; bytes that cannot be either are the call's first.
void tcp_link::take_call_setup(const uint8_t *bytes, size_t n) {
    // The signals may arrive in pieces. Traced: RI is a start of the ring, so it waits; with NG CR
    // LF CONN the ring is cut off and CONN kept; with ECT CR LF hi the answer goes too, and the
    // call begins with hi.
    call_setup_.append(reinterpret_cast<const char *>(bytes), n);
    if (!far_end_rang_ && call_setup_.starts_with(ring_signal)) {
        far_end_rang_ = true;
        call_setup_.erase(0, ring_signal.size());
    }
    if (far_end_rang_ && call_setup_.starts_with(answer_signal)) {
        call_setup_.erase(0, answer_signal.size());
        return call_answered();
    }
    // An empty rest, right after the ring, still counts as a start and waits on; a greeting such
    // as login: fits neither signal and begins the call with all its bytes.
    if (!(far_end_rang_ ? answer_signal : ring_signal).starts_with(call_setup_)) call_answered();
}

// Once the ring is in, no limit applies here; the modem sets its own with S7.
bool tcp_link::answer_overdue() const {
    return awaiting_answer_ && !far_end_rang_ &&
           std::chrono::steady_clock::now() >= awaiting_since_ + ring_signal_wait;
}

// A call while the line is busy is taken and dropped at once: the caller sees it end.
void tcp_link::accept_call(int listening) {
    const int fd = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    if (connection_fd_ >= 0 || ringing_fd_ >= 0) {
        close(fd);
        return;
    }
    make_non_blocking(fd);
    bool at_once;
    {
        std::lock_guard lock(mutex_);
        at_once = answer_at_once_;
        if (!at_once) send(fd, ring_signal.data(), ring_signal.size(), MSG_NOSIGNAL);
        if (at_once) {
            connection_fd_ = fd;
            connected_ = true;
        } else {
            ringing_fd_ = fd;
            ringing_ = true;
        }
    }
    post(at_once ? event::connected : event::call_arrived);
}

void tcp_link::place_call(const network_address &address, bool wait_for_answer) {
    // A second call fails without touching the one that stands.
    if (connection_fd_ >= 0) return post(event::call_failed);
    resolved_address resolved;
    int fd = -1;
    if (resolve(address, false, resolved))
        for (const addrinfo *target = resolved.list; target && fd < 0; target = target->ai_next)
            fd = connect_to(*target);
    if (fd < 0) return post(event::call_failed);
    connection_fd_ = fd;
    if (wait_for_answer) {
        awaiting_answer_ = true;
        far_end_rang_ = false;
        call_setup_.clear();
        awaiting_since_ = std::chrono::steady_clock::now();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        connected_ = true;
    }
    post(event::connected);
}

void tcp_link::serve_connection(bool readable, bool writable) {
    if (readable) {
        std::vector<uint8_t> chunk(4096);
        const ssize_t got = recv(connection_fd_, chunk.data(), chunk.size(), 0);
        // 0 means the far end closed; EAGAIN and EINTR mean nothing was read this time, not an
        // end.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
            return close_connection(true);
        if (got > 0 && awaiting_answer_) {
            take_call_setup(chunk.data(), size_t(got));
        } else if (got > 0) {
            {
                std::lock_guard lock(mutex_);
                received_.insert(received_.end(), chunk.begin(), chunk.begin() + got);
            }
            changed_();
        }
    }
    if (writable) {
        // A copy, so the lock is free during send(). The network may take a part: of 100 bytes
        // with 60 sent, 40 stay for a later round. If hang_up() empties to_send_ meanwhile, min()
        // turns 60 into 0 and nothing past the end is erased.
        std::vector<uint8_t> chunk;
        {
            std::lock_guard lock(mutex_);
            chunk.assign(to_send_.begin(), to_send_.end());
        }
        const ssize_t sent = send(connection_fd_, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno != EAGAIN && errno != EINTR) return close_connection(true);
        if (sent > 0) {
            std::lock_guard lock(mutex_);
            to_send_.erase(to_send_.begin(),
                           to_send_.begin() + std::min<size_t>(size_t(sent), to_send_.size()));
        }
    }
}

bool tcp_link::answer_requested() {
    std::lock_guard lock(mutex_);
    return answer_request_;
}

void tcp_link::run() {
    while (!stopping_.load()) {
        if (answer_overdue()) call_answered();
        std::optional<network_address> call_now;
        bool wait_for_answer;
        bool room, sending;
        int listening;
        bool answered_too_late = false;
        {
            std::lock_guard lock(mutex_);
            call_now = std::exchange(call_request_, std::nullopt);
            wait_for_answer = wait_for_answer_;
            // The hang-up comes before the new call, so hang_up() followed by call() redials: the
            // old socket is gone when place_call() checks for one.
            if (std::exchange(hang_up_request_, false)) {
                if (connection_fd_ >= 0) close(connection_fd_);
                if (ringing_fd_ >= 0) close(ringing_fd_);
                connection_fd_ = ringing_fd_ = -1;
                awaiting_answer_ = false;
            }
            if (std::exchange(answer_request_, false)) {
                if (ringing_fd_ >= 0 && connection_fd_ < 0) {
                    connection_fd_ = std::exchange(ringing_fd_, -1);
                } else if (connection_fd_ < 0) {
                    connected_ = false; // the caller gave up just before
                    answered_too_late = true;
                }
            }
            listening = listen_fd_;
            room = received_.size() < buffer_bytes;
            sending = !to_send_.empty();
        }
        // Posted after the block because post() locks mutex_ itself.
        if (answered_too_late) post(event::call_ended);
        if (call_now) {
            place_call(*call_now, wait_for_answer);
            // Dialling may have taken seconds, so the requests are read afresh before polling.
            continue;
        }
        std::vector<pollfd> watched{{wake_fds_[0], POLLIN, 0}};
        if (listening >= 0) watched.push_back({listening, POLLIN, 0});
        const size_t connection_at = watched.size();
        // POLLIN is left out while received_ is full, so TCP holds the sender back. POLLOUT is
        // asked for just when bytes wait, as an idle writable socket would otherwise end the poll
        // at once, round after round.
        if (connection_fd_ >= 0)
            watched.push_back(
                {connection_fd_, short((room ? POLLIN : 0) | (sending ? POLLOUT : 0)), 0});
        const size_t ringing_at = watched.size();
        if (ringing_fd_ >= 0) watched.push_back({ringing_fd_, POLLIN, 0});
        int wait_ms = idle_poll_ms;
        if (awaiting_answer_ && !far_end_rang_) {
            // Sleeps no longer than the ring's wait: after 1.7 of its 2 seconds, 300 ms rather
            // than 500. Rounding up keeps the thread from waking just short of the deadline and
            // spinning on zero waits.
            const auto left = awaiting_since_ + ring_signal_wait - std::chrono::steady_clock::now();
            wait_ms = int(std::clamp<int64_t>(
                std::chrono::ceil<std::chrono::milliseconds>(left).count(), 0, idle_poll_ms));
        }
        if (poll(watched.data(), watched.size(), wait_ms) <= 0) continue;
        char drained[64];
        // Emptied before the next round reads the requests: the methods store first and write
        // after, so a request made from now on wakes the poll again.
        while (read(wake_fds_[0], drained, sizeof drained) > 0) {
        }
        if (listening >= 0 && (watched[1].revents & POLLIN)) accept_call(listening);
        // Without a connection this slot is past the end or holds the ringing socket, so the
        // descriptor is compared too.
        if (connection_at < watched.size() && watched[connection_at].fd == connection_fd_) {
            const short seen = watched[connection_at].revents;
            // POLLHUP and POLLERR count as readable, since recv() then reports the end or the
            // error.
            serve_connection(seen & (POLLIN | POLLHUP | POLLERR), seen & POLLOUT);
        }
        // A caller that gives up while the call rings: the ringing stops. Its bytes go nowhere,
        // unless the call was answered meanwhile: they are the call's first, and wait for the
        // connection, which the next round takes over.
        if (ringing_at < watched.size() && watched[ringing_at].fd == ringing_fd_ &&
            watched[ringing_at].revents && !answer_requested()) {
            char ignored[512];
            const ssize_t got = recv(ringing_fd_, ignored, sizeof ignored, 0);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
                close(ringing_fd_);
                ringing_fd_ = -1;
                {
                    // Cleared before the event: an answer() from here on does nothing, and
                    // call_ended tells its caller.
                    std::lock_guard lock(mutex_);
                    ringing_ = false;
                }
                post(event::call_ended);
            }
        }
    }
}

} // namespace virtual_pc
