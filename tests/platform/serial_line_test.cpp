// The far ends of the serial line over real loopback TCP, driven as a UART would drive them:
// the Hayes modem's dialogues, calls between two modems, and the null-modem cable.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "machine.h"
#include "serial_line/hayes_modem.h"
#include "serial_line/null_modem.h"

namespace {

using virtual_pc::hayes_modem;
using virtual_pc::network_address;
using virtual_pc::serial_peer;

const network_address any_loopback_port{"127.0.0.1", 0};

// A loopback port that nobody listens on.
uint16_t closed_port() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

// One side of the line as its UART sees it, with a clock of its own that moves with real time
// and that a test may move on at once.
class line_end {
  public:
    explicit line_end(serial_peer &peer) : peer_(peer) {}
    uint64_t now() const {
        const auto elapsed = std::chrono::steady_clock::now() - start_;
        return uint64_t(std::chrono::duration<double>(elapsed).count() * virtual_pc::pit_input_hz) +
               skipped_;
    }
    void skip(double seconds) { skipped_ += uint64_t(seconds * virtual_pc::pit_input_hz); }
    void type(const std::string &text) {
        for (char c : text) peer_.byte_from_uart(uint8_t(c), now());
    }
    // Everything received until `text` has come (or five seconds have passed).
    std::string read_until(const std::string &text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (received_.find(text) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            if (peer_.bytes_waiting(now()) == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            if (auto byte = peer_.byte_for_uart(now())) received_ += char(*byte);
        }
        return std::exchange(received_, {});
    }
    // Everything received within `seconds` of real time.
    std::string read_for(double seconds) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (auto byte = peer_.byte_for_uart(now())) {
                received_ += char(*byte);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        return std::exchange(received_, {});
    }
    // Lets the peer follow its line until `done` holds (or five seconds have passed).
    template <class condition> bool follow_until(condition done) {
        for (int tries = 0; tries < 500 && !done(); ++tries) {
            peer_.bytes_waiting(now());
            wait(0.01);
        }
        return done();
    }
    void wait(double seconds) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }

  private:
    serial_peer &peer_;
    std::string received_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    uint64_t skipped_ = 0;
};

TEST(hayes_modem, echoes_and_answers_command_lines) {
    hayes_modem modem(any_loopback_port, {}, [] {});
    line_end dte(modem);
    const struct {
        const char *typed;
        const char *answer;
    } dialogue[] = {
        {"AT\r", "AT\r\r\nOK\r\n"},
        {"atz\r", "atz\r\r\nOK\r\n"},
        {"AT E1 V1 S0=0 &C1 X4\r", "AT E1 V1 S0=0 &C1 X4\r\r\nOK\r\n"},
        {"ATY\r", "ATY\r\r\nERROR\r\n"},
        {"ATA\r", "ATA\r\r\nNO CARRIER\r\n"},
        {"+++\rhello\rAT\r", "+++\rhello\rAT\r\r\nOK\r\n"},
        {"ATQ\b\r", "ATQ\b\r\r\nOK\r\n"},
        {"ATE0\r", "ATE0\r\r\nOK\r\n"},
        {"AT\r", "\r\nOK\r\n"},
    };
    for (const auto &step : dialogue) {
        dte.type(step.typed);
        const std::string last_line =
            std::string(step.answer)
                .substr(
                    std::string(step.answer).rfind("\r\n", std::string(step.answer).size() - 3));
        EXPECT_EQ(dte.read_until(last_line), step.answer) << step.typed;
    }
    dte.type(std::string("AT") + std::string(90, 'E') + "\r");
    EXPECT_EQ(dte.read_until("\r\nERROR\r\n"), "\r\nERROR\r\n") << "a command line too long";
}

TEST(hayes_modem, a_refused_call_shows_no_carrier_and_its_own_number_is_busy) {
    hayes_modem modem(any_loopback_port, {}, [] {});
    line_end dte(modem);
    dte.type("ATE0\r");
    dte.read_until("OK\r\n");
    dte.type("ATDT127.0.0.1:" + std::to_string(closed_port()) + "\r");
    EXPECT_EQ(dte.read_until("NO CARRIER\r\n"), "\r\nNO CARRIER\r\n");
    EXPECT_FALSE(modem.carrier());
    dte.type("ATDT127.0.0.1:" + std::to_string(modem.listening_port()) + "\r");
    EXPECT_EQ(dte.read_until("BUSY\r\n"), "\r\nBUSY\r\n") << "its own number";
}

// Two modems with echo off: B waits for calls, A has a number listed that leads to B.
struct two_modems {
    hayes_modem answering{any_loopback_port, {}, [] {}};
    hayes_modem calling{any_loopback_port,
                        {{"5551234", network_address{"127.0.0.1", answering.listening_port()}}},
                        [] {}};
    line_end a{calling}, b{answering};
    two_modems() {
        calling.modem_control(true, true, 0);
        for (line_end *end : {&a, &b}) {
            end->type("ATE0\r");
            end->read_until("OK\r\n");
        }
    }
    // A dials; B rings.
    void ring() {
        a.type("ATDT555-1234\r");
        EXPECT_EQ(b.read_until("RING\r\n"), "\r\nRING\r\n");
    }
    // A dials, B answers; both on line.
    void connect() {
        ring();
        b.type("ATA\r");
        EXPECT_EQ(b.read_until("CONNECT 9600\r\n"), "\r\nCONNECT 9600\r\n");
        EXPECT_EQ(a.read_until("CONNECT 9600\r\n"), "\r\nCONNECT 9600\r\n");
    }
};

// A's CONNECT waits for B's answer; what B sends as soon as it answers reaches A. A's escape
// keeps the call and its carrier in command mode; ATO goes back on line, ATH ends the call and
// B sees the carrier go.
TEST(hayes_modem, a_call_connects_once_the_far_modem_answers) {
    two_modems m;
    m.ring();
    EXPECT_EQ(m.a.read_for(0.5), "") << "no CONNECT while B rings";
    EXPECT_FALSE(m.calling.carrier());
    m.b.type("ATH\r");
    EXPECT_EQ(m.b.read_until("OK\r\n"), "\r\nOK\r\n") << "a call ringing in rings on";
    m.b.type("ATA\r");
    m.b.read_until("CONNECT 9600\r\n");
    m.b.type("first bytes");
    EXPECT_EQ(m.a.read_until("first bytes"), "\r\nCONNECT 9600\r\nfirst bytes");
    EXPECT_TRUE(m.calling.carrier() && m.answering.carrier());
    m.a.type("hello");
    EXPECT_EQ(m.b.read_until("hello"), "hello");

    m.a.skip(1.1);
    m.a.type("+++");
    EXPECT_EQ(m.b.read_until("+++"), "+++") << "the escape's pluses go through";
    m.a.skip(1.1);
    EXPECT_EQ(m.a.read_until("OK\r\n"), "\r\nOK\r\n");
    EXPECT_TRUE(m.calling.carrier()) << "the carrier stays in command mode";
    m.a.type("ATO\r");
    EXPECT_EQ(m.a.read_until("CONNECT 9600\r\n"), "\r\nCONNECT 9600\r\n");
    m.b.type("again");
    EXPECT_EQ(m.a.read_until("again"), "again");
    m.a.skip(1.1);
    m.a.type("+++");
    EXPECT_EQ(m.b.read_until("+++"), "+++");
    m.a.skip(1.1);
    m.a.read_until("OK\r\n");
    m.a.type("ATH\r");
    EXPECT_EQ(m.a.read_until("OK\r\n"), "\r\nOK\r\n");
    EXPECT_EQ(m.b.read_until("NO CARRIER\r\n"), "\r\nNO CARRIER\r\n");
    EXPECT_FALSE(m.calling.carrier() || m.answering.carrier());
}

// Unanswered, the call ends with NO CARRIER after S7 seconds (50 unless set) and B's ringing
// ends with it: an answer that comes too late finds no call.
TEST(hayes_modem, an_unanswered_call_gives_up_after_s7_seconds) {
    const struct {
        const char *setting;
        double seconds;
    } cases[] = {{"", 50}, {"ATS7=3\r", 3}};
    for (const auto &c : cases) {
        two_modems m;
        if (*c.setting) {
            m.a.type(c.setting);
            m.a.type("ATS7?\r");
            EXPECT_EQ(m.a.read_until("003\r\n\r\nOK\r\n"), "\r\nOK\r\n\r\n003\r\n\r\nOK\r\n");
        }
        m.ring();
        m.a.skip(c.seconds - 1);
        EXPECT_EQ(m.a.read_for(0.2), "") << c.seconds;
        m.a.skip(1);
        EXPECT_EQ(m.a.read_until("NO CARRIER\r\n"), "\r\nNO CARRIER\r\n") << c.seconds;
        EXPECT_FALSE(m.calling.carrier());
        m.b.type("ATA\r");
        EXPECT_NE(m.b.read_until("NO CARRIER\r\n").find("NO CARRIER"), std::string::npos);
        EXPECT_FALSE(m.answering.carrier());
    }
}

// With S0=2 B answers by itself on the second ring.
TEST(hayes_modem, auto_answer_takes_the_call_after_s0_rings) {
    two_modems m;
    m.b.type("ATS0=2\r");
    m.b.read_until("OK\r\n");
    m.ring();
    EXPECT_EQ(m.a.read_for(0.2), "");
    m.b.skip(3);
    EXPECT_EQ(m.b.read_until("CONNECT 9600\r\n"), "\r\nRING\r\n\r\nCONNECT 9600\r\n");
    EXPECT_EQ(m.a.read_until("CONNECT 9600\r\n"), "\r\nCONNECT 9600\r\n");
}

// The ring indicator is on for the first second of each ring, and off once the call is answered.
TEST(hayes_modem, the_ring_indicator_follows_the_rings) {
    two_modems m;
    EXPECT_FALSE(m.answering.ringing());
    m.ring();
    const struct {
        double after;
        bool on;
    } steps[] = {{0.5, true}, {0.7, false}, {1.2, false}, {0.9, true}};
    for (const auto &step : steps) {
        m.b.skip(step.after);
        m.b.read_for(0.01);
        EXPECT_EQ(m.answering.ringing(), step.on) << step.after;
    }
    m.b.type("ATA\r");
    m.b.read_until("CONNECT 9600\r\n");
    EXPECT_FALSE(m.answering.ringing());
}

TEST(hayes_modem, a_byte_while_the_call_is_placed_abandons_it) {
    two_modems m;
    m.ring();
    m.a.type("x");
    EXPECT_EQ(m.a.read_until("NO CARRIER\r\n"), "\r\nNO CARRIER\r\n");
    m.b.type("ATA\r");
    EXPECT_NE(m.b.read_until("NO CARRIER\r\n").find("NO CARRIER"), std::string::npos);
}

// The escape is a second of silence, three pluses each within a second of the one before, and
// a second of silence; anything else is data that goes through.
TEST(hayes_modem, the_escape_needs_its_pluses_within_the_guard_time) {
    const struct {
        std::vector<std::pair<const char *, double>> steps; // bytes, then seconds of silence
        bool escapes;
    } cases[] = {
        {{{"+", 1.5}, {"++", 1.1}}, false},
        {{{"+", 0.5}, {"+", 0.9}, {"+", 1.1}}, true},
        {{{"+++", 0.5}, {"a", 1.1}}, false},
        {{{"x+++", 1.1}}, false},
        {{{"+++", 1.1}}, true},
    };
    two_modems m;
    m.connect();
    for (const auto &c : cases) {
        m.a.skip(1.1);
        std::string sent;
        for (const auto &[bytes, silence] : c.steps) {
            m.a.type(bytes);
            m.a.skip(silence);
            sent += bytes;
        }
        EXPECT_EQ(m.b.read_until(sent), sent);
        EXPECT_EQ(m.a.read_for(0.2), c.escapes ? "\r\nOK\r\n" : "") << sent;
        EXPECT_TRUE(m.calling.carrier());
        if (c.escapes) {
            m.a.type("ATO\r");
            m.a.read_until("CONNECT 9600\r\n");
        }
    }
}

TEST(hayes_modem, dropping_dtr_ends_the_call) {
    two_modems m;
    m.connect();
    m.calling.modem_control(false, true, m.a.now());
    EXPECT_FALSE(m.calling.carrier());
    EXPECT_NE(m.b.read_until("NO CARRIER\r\n").find("NO CARRIER"), std::string::npos);
}

// The first cable finds nobody and waits; the second reaches it. When the first goes away, the
// second loses its carrier and waits for the next call at the same address.
TEST(null_modem, two_cables_meet_and_survive_a_peer_that_leaves) {
    auto first = std::make_unique<virtual_pc::null_modem_cable>(any_loopback_port, [] {});
    line_end first_end(*first);
    ASSERT_TRUE(first_end.follow_until([&] { return first->listening_port() != 0; }));
    const network_address address{"127.0.0.1", first->listening_port()};
    virtual_pc::null_modem_cable second(address, [] {});
    line_end second_end(second);
    ASSERT_TRUE(second_end.follow_until([&] { return second.carrier(); }));
    ASSERT_TRUE(first_end.follow_until([&] { return first->carrier(); }));
    second_end.type("ping");
    first_end.type("pong");
    EXPECT_EQ(second_end.read_until("pong"), "pong");
    EXPECT_EQ(first_end.read_until("ping"), "ping");
    first.reset();
    EXPECT_TRUE(second_end.follow_until([&] { return !second.carrier(); }));
    EXPECT_TRUE(second_end.follow_until([&] { return second.listening_port() == address.port; }))
        << "it waits for the next call where the first one waited";
}

} // namespace
