// The far ends of the serial line over real loopback TCP, driven as a UART would drive them:
// the Hayes modem's dialogues, calls between two modems, and the null-modem cable.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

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

// One side of the line as its UART sees it, with a clock of its own that moves with real time.
class line_end {
  public:
    explicit line_end(serial_peer &peer) : peer_(peer) {}
    uint64_t now() const {
        const auto elapsed = std::chrono::steady_clock::now() - start_;
        return uint64_t(std::chrono::duration<double>(elapsed).count() * virtual_pc::pit_input_hz);
    }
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

// A dials a listed number that leads to B; B rings and answers; bytes go both ways; A's escape
// sequence brings command mode with the call kept, ATH ends it and B sees the carrier go.
TEST(hayes_modem, calls_another_modem_that_rings_and_answers) {
    hayes_modem answering(any_loopback_port, {}, [] {});
    const network_address b_address{"127.0.0.1", answering.listening_port()};
    hayes_modem calling(any_loopback_port, {{"5551234", b_address}}, [] {});
    line_end a(calling), b(answering);
    a.type("ATE0\r");
    b.type("ATE0\r");
    a.read_until("OK\r\n");
    b.read_until("OK\r\n");

    a.type("ATDT555-1234\r");
    EXPECT_EQ(a.read_until("CONNECT 9600\r\n"), "\r\nCONNECT 9600\r\n");
    EXPECT_EQ(b.read_until("RING\r\n"), "\r\nRING\r\n");
    b.type("ATA\r");
    EXPECT_EQ(b.read_until("CONNECT 9600\r\n"), "\r\nCONNECT 9600\r\n");
    EXPECT_TRUE(answering.carrier());

    a.type("hello");
    EXPECT_EQ(b.read_until("hello"), "hello");
    b.type("hi there");
    EXPECT_EQ(a.read_until("hi there"), "hi there");

    a.wait(1.1);
    a.type("+++");
    EXPECT_EQ(b.read_until("+++"), "+++") << "the escape's pluses go through";
    a.wait(1.1);
    EXPECT_EQ(a.read_until("OK\r\n"), "\r\nOK\r\n");
    a.type("ATH\r");
    EXPECT_EQ(a.read_until("OK\r\n"), "\r\nOK\r\n");
    EXPECT_EQ(b.read_until("NO CARRIER\r\n"), "\r\nNO CARRIER\r\n");
}

TEST(hayes_modem, dropping_dtr_ends_the_call) {
    hayes_modem answering(any_loopback_port, {}, [] {});
    hayes_modem calling(any_loopback_port, {}, [] {});
    line_end a(calling), b(answering);
    calling.modem_control(true, true, 0);
    a.type("ATE0DT127.0.0.1:" + std::to_string(answering.listening_port()) + "\r");
    a.read_until("CONNECT 9600\r\n");
    b.read_until("RING\r\n");
    b.type("ATA\r");
    b.read_until("CONNECT 9600\r\n");
    calling.modem_control(false, true, a.now());
    EXPECT_FALSE(calling.carrier());
    EXPECT_NE(b.read_until("NO CARRIER\r\n").find("NO CARRIER"), std::string::npos);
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
