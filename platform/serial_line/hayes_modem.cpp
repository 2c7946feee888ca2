/*
 * Sits between the UART and a TCP link: the terminal's bytes become commands or call data, and the
 * link's events become result lines. The byte methods first call follow_link(), which drains the
 * link's events and then compares the given count with the deadlines kept here; next_event() names
 * the nearest one. Three flags steer it: dialling_ while a call is placed, in_call_ while one
 * stands, on_line_ while bytes pass through. Results queue in results_ and are read ahead of the
 * call's data.
 */
#include "hayes_modem.h"

#include <cctype>
#include <cstdio>
#include <utility>

#include "machine.h"

namespace virtual_pc {
namespace {

constexpr uint64_t guard_counts = pit_input_hz; // one second
constexpr uint64_t ring_period_counts = 3 * pit_input_hz;
constexpr uint64_t ring_counts = pit_input_hz; // the ring indicator's part of each period
constexpr size_t longest_command_line = 80;
constexpr const char *connect_result = "CONNECT 9600";
constexpr int auto_answer_register = 0, answer_wait_register = 7;
constexpr unsigned answer_wait_seconds = 50;

std::array<unsigned, 100> default_registers() {
    std::array<unsigned, 100> registers{};
    registers[answer_wait_register] = answer_wait_seconds;
    return registers;
}

bool is_digit(char c) {
    // The cast matters: a command line may hold bytes from 0x80 up, and isdigit() is undefined for
    // a negative char.
    return std::isdigit(static_cast<unsigned char>(c));
}

// The digits at `at`, as a number (0 when there are none).
unsigned take_number(const std::string &line, size_t &at) {
    unsigned value = 0;
    while (at < line.size() && is_digit(line[at])) value = value * 10 + unsigned(line[at++] - '0');
    return value;
}

} // namespace

hayes_modem::hayes_modem(network_address own_address,
                         std::map<std::string, network_address> directory,
                         std::function<void()> changed)
    : own_address_(std::move(own_address)), directory_(std::move(directory)),
      registers_(default_registers()), link_(std::move(changed)) {
    if (!link_.listen(own_address_, false))
        std::fprintf(stderr, "virtual PC: the modem answers no calls (another waits for them on "
                             "that address); it can still dial\n");
}

void hayes_modem::result(const char *text) {
    for (const char *c : {"\r\n", text, "\r\n"})
        for (; *c; ++c) results_.push_back(uint8_t(*c));
}

void hayes_modem::follow_link(uint64_t count) {
    for (auto event = link_.take_event(); event != tcp_link::event::none;
         event = link_.take_event()) {
        switch (event) {
        case tcp_link::event::connected:
            // A call that was given up while it was being placed is put down again.
            if (!std::exchange(dialling_, false)) {
                link_.hang_up();
                break;
            }
            give_up_at_ = UINT64_MAX;
            in_call_ = on_line_ = true;
            result(connect_result);
            break;
        case tcp_link::event::call_failed:
            give_up_at_ = UINT64_MAX;
            // Silent when the call was given up before this event came.
            if (std::exchange(dialling_, false)) result("NO CARRIER");
            break;
        case tcp_link::event::call_arrived:
            rings_ = 0;
            // Due now, so the loop below gives the first RING in this same pass.
            next_ring_at_ = count;
            break;
        case tcp_link::event::call_ended:
            on_line_ = false;
            // A caller that gave up while ringing ends here too; in_call_ is false then, and no
            // result is due.
            if (std::exchange(in_call_, false)) result("NO CARRIER");
            break;
        case tcp_link::event::none:
            break;
        }
    }
    if (!link_.ringing()) next_ring_at_ = UINT64_MAX;
    // A loop, since much time may pass between two calls of this method: 7 seconds after a ring
    // fell due at T, it rings for T, T+3 and T+6, the next is due at T+9, and the indicator, on
    // until T+7, goes off below.
    while (count >= next_ring_at_) {
        result("RING");
        ring_ends_at_ = next_ring_at_ + ring_counts;
        next_ring_at_ += ring_period_counts;
        const unsigned answer_after = registers_[auto_answer_register];
        // With S0=2 the second ring, 3 seconds after the first, answers; answer() sets
        // next_ring_at_ to UINT64_MAX, which ends the loop.
        if (answer_after != 0 && ++rings_ >= answer_after) answer();
    }
    if (count >= ring_ends_at_ || next_ring_at_ == UINT64_MAX) ring_ends_at_ = UINT64_MAX;
    if (dialling_ && count >= give_up_at_) {
        hang_up();
        result("NO CARRIER");
    }
    // Three pluses and a second of silence after them: command mode, the call kept.
    if (on_line_ && pluses_ == 3 && count >= last_data_at_ + guard_counts) {
        on_line_ = false;
        pluses_ = 0;
        result("OK");
    }
    // Out of data mode the far end's bytes are dropped, also during a call kept after the escape,
    // so they do not turn up when O goes back on line.
    if (!on_line_) link_.discard_received();
}

size_t hayes_modem::bytes_waiting(uint64_t count) {
    follow_link(count);
    return results_.size() + (on_line_ ? link_.bytes_waiting() : 0);
}

std::optional<uint8_t> hayes_modem::byte_for_uart(uint64_t count) {
    follow_link(count);
    // Results go first, so the terminal reads CONNECT 9600 before the call's first byte.
    if (!results_.empty()) {
        const uint8_t byte = results_.front();
        results_.pop_front();
        return byte;
    }
    return on_line_ ? link_.take_byte() : std::nullopt;
}

// The earliest count at which follow_link() has something to do by time alone, UINT64_MAX for
// none. Link events have no deadline; the changed callback announces them.
uint64_t hayes_modem::next_event() const {
    const uint64_t escape = on_line_ && pluses_ == 3 ? last_data_at_ + guard_counts : UINT64_MAX;
    return std::min({next_ring_at_, ring_ends_at_, escape, dialling_ ? give_up_at_ : UINT64_MAX});
}

void hayes_modem::byte_from_uart(uint8_t byte, uint64_t count) {
    follow_link(count);
    if (on_line_) {
        data_byte(byte, count);
    } else if (dialling_) {
        hang_up();
        result("NO CARRIER");
    } else {
        command_byte(byte, count);
    }
}

// The escape's first plus follows a second of silence, each other one the plus before it
// within a second.
void hayes_modem::data_byte(uint8_t byte, uint64_t count) {
    // Traced, with other data last sent at 0 s: pluses at 1.5, 1.6 and 1.7 s count 1, 2, 3, and
    // follow_link() gives OK from 2.7 s on. A fourth plus at 1.8 s sets the count to 0; a second
    // plus that comes a second or more after the first starts again at 1.
    const bool within_guard = count < last_data_at_ + guard_counts;
    if (byte != '+') {
        pluses_ = 0;
    } else if (pluses_ > 0 && pluses_ < 3 && within_guard) {
        ++pluses_;
    } else {
        pluses_ = within_guard ? 0 : 1;
    }
    last_data_at_ = count;
    link_.send_byte(byte);
}

void hayes_modem::command_byte(uint8_t byte, uint64_t count) {
    if (echo_) results_.push_back(byte);
    if (byte == '\r') return run_command_line(count);
    if (byte == '\b' || byte == 0x7F) {
        if (!line_.empty()) line_.pop_back();
    } else if (byte >= ' ') {
        if (line_.size() < longest_command_line) {
            line_ += char(std::toupper(byte));
        } else {
            // The surplus is dropped but remembered: running the first 80 characters alone could
            // dial a cut number, so the CR gives ERROR.
            line_too_long_ = true;
        }
    }
}

void hayes_modem::run_command_line(uint64_t count) {
    const std::string line = std::exchange(line_, {});
    const bool too_long = std::exchange(line_too_long_, false);
    // Tested before the length, so that long noise without AT stays unanswered.
    if (line.size() < 2 || line.compare(0, 2, "AT") != 0) return;
    if (too_long) return result("ERROR");
    // Left to right until one returns false: ATE0S0=2DT5551234 turns the echo off, sets S0 to 2
    // and hands T5551234 to dial(), with no OK.
    for (size_t at = 2; at < line.size();) {
        if (!run_command(line, at, count)) return;
    }
    result("OK");
}

// Runs the command at `at` and moves past it. False when the line ends here: a dial or an
// answer (their results come later), or an error.
bool hayes_modem::run_command(const std::string &line, size_t &at, uint64_t count) {
    const char command = line[at++];
    switch (command) {
    case ' ':
        return true;
    case 'D':
        dial(line.substr(at), count);
        return false;
    case 'A':
        if (link_.ringing()) {
            answer();
        } else {
            result("NO CARRIER");
        }
        return false;
    case 'H':
        take_number(line, at);
        hang_up();
        return true;
    case 'Z':
        take_number(line, at);
        hang_up();
        echo_ = true;
        registers_ = default_registers();
        return true;
    case 'E':
        echo_ = take_number(line, at) != 0;
        return true;
    case 'O':
        take_number(line, at);
        if (!in_call_) {
            result("NO CARRIER");
            return false;
        }
        on_line_ = true;
        result(connect_result);
        return false;
    case 'S': {
        const unsigned number = take_number(line, at);
        unsigned ignored = 0;
        // A number past S99 is no error: a write goes to the dummy, and a query shows 000.
        unsigned &value = number < registers_.size() ? registers_[number] : ignored;
        if (at < line.size() && line[at] == '=') {
            value = take_number(line, ++at);
        } else if (at < line.size() && line[at] == '?') {
            ++at;
            char shown[8];
            std::snprintf(shown, sizeof shown, "%03u", value);
            result(shown);
        }
        return true;
    }
    case '&':
        if (at < line.size()) ++at;
        take_number(line, at);
        return true;
    case 'V':
    case 'Q':
    case 'L':
    case 'M':
    case 'X':
    case 'B':
        take_number(line, at);
        return true;
    default:
        result("ERROR");
        return false;
    }
}

// Strips the number before the lookup: T 555-1234 becomes 5551234, so directory keys have to be
// free of spaces and dashes. Text that parses as host:port goes ahead of the directory, and a
// number found in neither calls own_address_.
void hayes_modem::dial(const std::string &dial_string, uint64_t count) {
    std::string number;
    for (char c : dial_string)
        if (c != ' ' && c != '-' && c != '(' && c != ')' && c != ',' && c != 'W') number += c;
    if (!number.empty() && (number[0] == 'T' || number[0] == 'P')) number.erase(0, 1);
    if (number.empty() || in_call_ || dialling_) return result("ERROR");
    std::optional<network_address> address = parse_network_address(number);
    if (!address) {
        auto listed = directory_.find(number);
        address = listed != directory_.end() ? listed->second : own_address_;
    }
    // Its own number is engaged: the line that would answer is this one.
    const bool own_number = link_.listening_port() != 0 && address->host == own_address_.host &&
                            address->port == link_.listening_port();
    if (own_number) return result("BUSY");
    dialling_ = true;
    give_up_at_ = count + uint64_t(registers_[answer_wait_register]) * pit_input_hz;
    // True holds the connected event back until the far end picks up; an accepted TCP connection
    // is not yet an answer.
    link_.call(*address, true);
}

// Sets the call's state itself, since the link posts no event for an answer. If the caller gave up
// at that moment, the link's call_ended still follows and turns into NO CARRIER.
void hayes_modem::answer() {
    link_.answer();
    next_ring_at_ = ring_ends_at_ = UINT64_MAX;
    in_call_ = on_line_ = true;
    result(connect_result);
}

// A call that rings in is not off the hook yet: it rings on until it is answered or the caller
// gives up.
void hayes_modem::hang_up() {
    if (in_call_ || dialling_) link_.hang_up();
    in_call_ = on_line_ = false;
    dialling_ = false;
    give_up_at_ = UINT64_MAX;
    pluses_ = 0;
}

// Acts on the falling edge alone, so a program that never raises DTR can still hold a call. No
// result is given: hang_up() clears in_call_, and the link's hang-up posts no event of its own.
void hayes_modem::modem_control(bool dtr, bool, uint64_t) {
    if (dtr_ && !dtr) hang_up();
    dtr_ = dtr;
}

} // namespace virtual_pc
