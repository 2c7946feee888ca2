// The serial link on the real-time clock, its handler run by the machine's delivery thread while
// every core of the host is kept busy: bytes through the UART's own loopback, and a close after
// which no handler of the port runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "machine.h"
#include "own_process.h"
#include "scripted_serial_peer.h"
#include "zbk.h"

namespace {

using namespace std::chrono_literals;

constexpr uint16_t com1_modem_control = 0x3FC, com1_line_status = 0x3FD;

// Threads that keep every host core busy while they exist.
class host_load {
  public:
    host_load() {
        for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
            spinners_.emplace_back([this] {
                while (!done_.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~host_load() {
        done_.store(true);
        for (auto &spinner : spinners_) spinner.join();
    }

  private:
    std::atomic<bool> done_{false};
    std::vector<std::thread> spinners_;
};

// A far end that always has another byte and takes whatever comes.
class busy_far_end : public scripted_serial_peer {
  public:
    std::optional<uint8_t> byte_for_uart(uint64_t) override { return uint8_t(next++); }
    size_t bytes_waiting(uint64_t) override { return 4096; }
    void byte_from_uart(uint8_t, uint64_t) override {}
    uint8_t next = 0;
};

class real_time_link : public testing::Test {
  protected:
    void SetUp() override {
        SKIP_UNLESS_ALONE_IN_PROCESS(); // the machine runs on the real-time clock
        setenv("ZBK_FRONTEND", "none", 1);
    }
};

void open_com1(uint32_t baud) {
    zlinkbaud = baud;
    zlinkport = 1;
    zlinkirq = zlinkbase = zlinkvector = -1;
    zguessport();
    zfindvector();
    zopenport();
}

std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 13 + (i >> 8));
    return bytes;
}

// The bytes sent come back through the loopback, all of them, in order, without an overrun.
void expect_loopback_keeps_every_byte() {
    const struct {
        uint32_t baud;
        size_t bytes;
    } cases[] = {{115200, 3000}, {38400, 600}};
    virtual_pc::attach_serial_peer(nullptr);
    for (const auto &c : cases) {
        open_com1(c.baud);
        port_out(com1_modem_control, port_in(com1_modem_control) | 0x10);
        zclearinbound();
        zlinkstatus.store(-1);
        const std::vector<uint8_t> sent = pattern(c.bytes);
        std::vector<uint8_t> got;
        {
            const host_load load;
            zsendbytes(sent.data(), uint32_t(sent.size()));
            const auto give_up = std::chrono::steady_clock::now() + 30s;
            while (got.size() < sent.size() && std::chrono::steady_clock::now() < give_up) {
                const int32_t byte = zreceivebyte();
                if (byte < 0) {
                    std::this_thread::sleep_for(1ms);
                } else {
                    got.push_back(uint8_t(byte));
                }
            }
        }
        EXPECT_EQ(got.size(), sent.size()) << c.baud;
        EXPECT_EQ(got, sent) << c.baud;
        EXPECT_EQ(zlinkstatus.load(), -1) << "no line status interrupt, at " << c.baud;
        EXPECT_EQ(port_in(com1_line_status) & 0x02, 0) << "no overrun at " << c.baud;
        zcloseport();
    }
}

TEST_F(real_time_link, loopback_keeps_every_byte_on_a_16550) {
    expect_loopback_keeps_every_byte();
    EXPECT_EQ(zlinkfifo, 1);
}

TEST_F(real_time_link, loopback_keeps_every_byte_on_an_8250) {
    virtual_pc::use_8250_uarts();
    expect_loopback_keeps_every_byte();
    EXPECT_EQ(zlinkfifo, 0);
}

// Closed while its handler may be sending and receiving, the port's queues stand still from the
// moment zcloseport returns: no handler of the port is still running then or runs later.
TEST_F(real_time_link, after_the_close_no_handler_moves_the_queues) {
    busy_far_end far_end;
    virtual_pc::attach_serial_peer(&far_end);
    const std::vector<uint8_t> data = pattern(2000);
    const host_load load;
    for (int round = 0; round < 1000; ++round) {
        open_com1(115200);
        zclearinbound();
        zclearoutbound();
        zsendbytes(data.data(), uint32_t(data.size()));
        // Half the rounds close at once, while the handler that the send set off may run.
        if (round % 2) std::this_thread::sleep_for(std::chrono::microseconds(round * 37 % 1500));
        zcloseport();
        const int16_t outbound = zoutbound.count.load(), inbound = zinbound.count.load();
        std::this_thread::sleep_for(1ms);
        ASSERT_EQ(zoutbound.count.load(), outbound) << "round " << round;
        ASSERT_EQ(zinbound.count.load(), inbound) << "round " << round;
    }
    virtual_pc::attach_serial_peer(nullptr);
}

} // namespace
