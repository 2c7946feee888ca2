// The UART on its own, with a scripted far end: registers, FIFO trigger levels, interrupt
// priorities, the transmitter's pace and overruns.
#include <gtest/gtest.h>

#include <vector>

#include "devices/uart.h"
#include "machine.h"
#include "scripted_serial_peer.h"

namespace {

using virtual_pc::uart_chip;
using virtual_pc::uart_device;

constexpr int data = 0, enable = 1, identification = 2, fifo_control = 2, line_control = 3,
              modem_control = 4, line_status = 5, modem_status = 6, scratch = 7;
// Ten bits at 115200 bits a second, in PIT input counts.
constexpr uint64_t character = (virtual_pc::pit_input_hz * 10 + 57600) / 115200;

int irqs_raised = 0;
void count_irq(int irq) {
    EXPECT_EQ(irq, 4);
    ++irqs_raised;
}

// A UART at 115200 bits a second, 8N1, with the peer attached and OUT2 on.
struct uart_fixture {
    explicit uart_fixture(uart_chip chip, uint8_t fifo = 0) : uart(chip, 4, count_irq) {
        irqs_raised = 0;
        uart.attach(&peer);
        uart.write(line_control, 0x80, 0);
        uart.write(data, 1, 0);
        uart.write(enable, 0, 0);
        uart.write(line_control, 0x03, 0);
        uart.write(fifo_control, fifo, 0);
        uart.write(modem_control, 0x0B, 0);
    }
    void bytes_arrive(int n) {
        for (int i = 0; i < n; ++i) peer.to_send.push_back(uint8_t(i + 1));
    }
    uint8_t iir(uint64_t at) { return uart.read(identification, at); }

    scripted_serial_peer peer;
    uart_device uart;
};

TEST(uart, divisor_latch_shares_the_data_and_enable_offsets) {
    uart_fixture f(uart_chip::uart_16550);
    f.uart.write(line_control, 0x83, 0);
    f.uart.write(data, 0x0C, 0);
    f.uart.write(enable, 0x00, 0);
    EXPECT_EQ(f.uart.read(data, 0), 0x0C);
    EXPECT_EQ(f.uart.read(enable, 0), 0x00);
    f.uart.write(line_control, 0x03, 0);
    f.uart.write(enable, 0x05, 0);
    EXPECT_EQ(f.uart.read(enable, 0), 0x05);
    EXPECT_EQ(f.uart.read(line_control, 0), 0x03);
    f.uart.write(scratch, 0x5A, 0);
    EXPECT_EQ(f.uart.read(scratch, 0), 0x5A);
    EXPECT_TRUE(f.peer.dtr) << "DTR follows modem control bit 0";
    f.uart.write(modem_control, 0x0A, 0);
    EXPECT_FALSE(f.peer.dtr);
}

TEST(uart, only_the_16550_shows_a_working_fifo) {
    uart_fixture with_fifo(uart_chip::uart_16550, 0x41);
    EXPECT_EQ(with_fifo.iir(0), 0xC1);
    uart_fixture without(uart_chip::uart_8250, 0x41);
    EXPECT_EQ(without.iir(0), 0x01);
}

// Bytes go out one character time apart, the first as soon as it is written; the holding
// register is empty again as soon as its byte moves into the shift register, and the
// transmitter is empty only when the last bit has left.
TEST(uart, transmits_at_ten_bits_a_byte) {
    uart_fixture f(uart_chip::uart_16550, 0x41);
    for (uint8_t byte : {0x41, 0x42, 0x43}) f.uart.write(data, byte, 1000);
    EXPECT_EQ(f.uart.read(line_status, 1000) & 0x60, 0x00);
    f.uart.advance_to(1000 + 3 * character - 1);
    EXPECT_EQ(f.peer.sent, (std::vector<uint8_t>{0x41, 0x42}));
    EXPECT_EQ(f.uart.read(line_status, 1000 + 3 * character - 1) & 0x60, 0x20);
    f.uart.advance_to(1000 + 3 * character);
    EXPECT_EQ(f.peer.sent_at, (std::vector<uint64_t>{1000 + character, 1000 + 2 * character,
                                                     1000 + 3 * character}));
    EXPECT_EQ(f.uart.read(line_status, 1000 + 3 * character) & 0x60, 0x60);
}

TEST(uart, holding_register_empty_interrupt_follows_each_move_and_clears_when_read) {
    uart_fixture f(uart_chip::uart_8250);
    f.uart.write(enable, 0x02, 0);
    EXPECT_EQ(f.iir(0), 0x02) << "enabling it while empty raises it";
    EXPECT_EQ(f.iir(0), 0x01) << "reading the identification clears it";
    EXPECT_EQ(irqs_raised, 1);
    f.uart.write(data, 'a', 10);
    EXPECT_EQ(f.iir(10), 0x02) << "the byte moved to the shift register at once";
    f.uart.write(data, 'b', 10);
    EXPECT_EQ(f.iir(10 + character - 1), 0x01) << "holding register full";
    EXPECT_EQ(f.iir(10 + character), 0x02);
    EXPECT_EQ(irqs_raised, 3);
}

// Received-data interrupts come when the FIFO holds its trigger level; fewer bytes show as a
// character time-out four character times after the last one.
TEST(uart, receive_interrupt_waits_for_the_trigger_level_or_the_time_out) {
    const struct {
        uint8_t control;
        int level;
    } cases[] = {{0x01, 1}, {0x41, 4}, {0x81, 8}, {0xC1, 14}};
    for (const auto &c : cases) {
        uart_fixture f(uart_chip::uart_16550, c.control);
        f.uart.write(enable, 0x01, 0);
        f.bytes_arrive(c.level + 1);
        EXPECT_EQ(f.iir(c.level * character - 1), 0xC1) << "trigger " << c.level;
        EXPECT_EQ(f.iir(c.level * character), 0xC4) << "trigger " << c.level;
        for (int i = 0; i < c.level; ++i) EXPECT_EQ(f.uart.read(data, c.level * character), i + 1);
        const uint64_t last = (c.level + 1) * character;
        EXPECT_EQ(f.uart.read(line_status, last) & 0x01, 0x01);
        if (c.level > 1) {
            EXPECT_EQ(f.iir(last + 4 * character - 1), 0xC1) << "trigger " << c.level;
            EXPECT_EQ(f.iir(last + 4 * character), 0xCC) << "trigger " << c.level;
        }
        EXPECT_EQ(f.uart.read(data, last + 4 * character), c.level + 1);
        EXPECT_EQ(f.iir(last + 4 * character), 0xC1);
    }
}

// Line status before received data before an empty holding register, each cleared its own way.
TEST(uart, interrupt_causes_come_in_priority_order) {
    uart_fixture f(uart_chip::uart_8250);
    f.bytes_arrive(2);
    f.uart.advance_to(2 * character); // the second byte overruns the first
    f.uart.write(enable, 0x07, 2 * character);
    EXPECT_EQ(f.iir(2 * character), 0x06);
    EXPECT_EQ(f.uart.read(line_status, 2 * character) & 0x03, 0x03) << "overrun and data ready";
    EXPECT_EQ(f.iir(2 * character), 0x04);
    EXPECT_EQ(f.uart.read(data, 2 * character), 2) << "the newer byte replaced the unread one";
    EXPECT_EQ(f.iir(2 * character), 0x02);
    EXPECT_EQ(f.iir(2 * character), 0x01);
}

TEST(uart, a_full_fifo_keeps_its_bytes_and_loses_the_next) {
    uart_fixture f(uart_chip::uart_16550, 0xC1);
    f.bytes_arrive(17);
    f.uart.advance_to(17 * character);
    EXPECT_EQ(f.uart.read(line_status, 17 * character) & 0x03, 0x03);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(f.uart.read(data, 17 * character), i + 1);
    EXPECT_EQ(f.uart.read(line_status, 17 * character) & 0x03, 0x00);
}

TEST(uart, out2_connects_the_interrupt_to_the_irq_line) {
    uart_fixture f(uart_chip::uart_16550, 0x01);
    f.uart.write(modem_control, 0x03, 0);
    f.uart.write(enable, 0x01, 0);
    f.bytes_arrive(1);
    f.uart.advance_to(character);
    EXPECT_EQ(irqs_raised, 0);
    EXPECT_EQ(f.iir(character), 0xC4) << "the cause is there all the same";
    f.uart.write(modem_control, 0x0B, character);
    EXPECT_EQ(irqs_raised, 1);
}

// Only what a program can notice is an event: with a 16550 at trigger 4 a burst gives one
// event per four bytes, not one per byte.
TEST(uart, next_event_is_the_trigger_level_not_every_byte) {
    uart_fixture f(uart_chip::uart_16550, 0x41);
    f.uart.write(enable, 0x01, 0);
    f.bytes_arrive(10);
    f.uart.advance_to(0);
    EXPECT_EQ(f.uart.next_event(), 4 * character);
}

// Each change of CTS, DSR or DCD, and the end of RI, sets its bit in modem status bits 0-3 until
// the register is read; with interrupt-enable bit 3 a set bit is the modem status interrupt
// (identification 0, below all others). In loopback RTS, DTR, OUT1 and OUT2 are the inputs.
TEST(uart, modem_status_shows_changes_until_read_and_interrupts_on_them) {
    uart_fixture f(uart_chip::uart_8250);
    EXPECT_EQ(f.uart.read(modem_status, 0), 0xB0) << "CTS, DSR and carrier; no change yet";
    f.uart.write(enable, 0x08, 0);
    const struct {
        uint8_t control;
        uint8_t status; // as read, changes included
        const char *what;
    } steps[] = {
        {0x18, 0x83, "loopback: RTS and DTR off drop CTS and DSR, OUT2 keeps DCD"},
        {0x1F, 0xF3, "RTS, DTR and OUT1 on: CTS, DSR and RI; RI rising is no change"},
        {0x1B, 0xB4, "OUT1 off: RI's trailing edge"},
        {0x1A, 0x92, "DTR off: DSR"},
        {0x0B, 0xB2, "loopback off: the cable's lines, DSR back"},
    };
    int irqs = 0;
    for (const auto &step : steps) {
        f.uart.write(modem_control, step.control, 0);
        if (step.control & 0x08) ++irqs;
        EXPECT_EQ(f.iir(0), 0x00) << step.what;
        EXPECT_EQ(irqs_raised, irqs) << step.what;
        EXPECT_EQ(f.uart.read(modem_status, 0), step.status) << step.what;
        EXPECT_EQ(f.uart.read(modem_status, 0), step.status & 0xF0) << "read clears the changes";
        EXPECT_EQ(f.iir(0), 0x01) << step.what;
    }

    f.peer.carrier_on = false;
    EXPECT_EQ(f.iir(character), 0x00) << "the carrier dropped";
    EXPECT_EQ(f.uart.read(modem_status, character), 0x38);
    f.uart.write(enable, 0x0A, character);
    EXPECT_EQ(f.iir(character), 0x02) << "an empty holding register comes first";
    f.peer.carrier_on = true;
    EXPECT_EQ(f.iir(character), 0x00);
}

// In loopback the cable sees DTR and RTS inactive, the transmitter's bytes come back to the
// receiver and not to the far end, and the receive interrupt still works.
TEST(uart, loopback_drops_the_cable_lines_and_turns_bytes_back) {
    uart_fixture f(uart_chip::uart_16550, 0x01);
    ASSERT_TRUE(f.peer.dtr && f.peer.rts);
    f.uart.write(enable, 0x01, 0);
    f.uart.write(modem_control, 0x1B, 0);
    EXPECT_FALSE(f.peer.dtr);
    EXPECT_FALSE(f.peer.rts);
    EXPECT_EQ(f.uart.read(modem_control, 0), 0x1B) << "the register keeps its bits";
    f.bytes_arrive(1);
    f.uart.write(data, 'L', 0);
    EXPECT_EQ(f.iir(character), 0xC4);
    EXPECT_EQ(irqs_raised, 1);
    EXPECT_EQ(f.uart.read(data, character), 'L');
    EXPECT_TRUE(f.peer.sent.empty());
    f.uart.write(modem_control, 0x0B, character);
    EXPECT_TRUE(f.peer.dtr && f.peer.rts);
    EXPECT_EQ(f.uart.read(data, 2 * character), 1) << "the far end's byte once the line is back";
}

// FIFO control bits 1-7 are taken only together with bit 0; bit 0 clear turns the FIFOs off.
TEST(uart, fifo_control_acts_only_with_its_enable_bit) {
    uart_fixture f(uart_chip::uart_16550);
    f.bytes_arrive(1);
    f.uart.advance_to(character);
    f.uart.write(fifo_control, 0x02, character);
    EXPECT_EQ(f.uart.read(line_status, character) & 0x01, 0x01) << "data ready stays";
    f.uart.write(fifo_control, 0xC1, character);
    EXPECT_EQ(f.iir(character), 0xC1);
    f.uart.write(fifo_control, 0x46, character);
    EXPECT_EQ(f.iir(character), 0x01) << "bit 0 clear: FIFOs off";
}

// In loopback the receiver's trigger level is an event like a far end's bytes.
TEST(uart, loopback_bytes_reach_the_trigger_level_on_time) {
    uart_fixture f(uart_chip::uart_16550, 0x41);
    f.uart.write(enable, 0x01, 0);
    f.uart.write(modem_control, 0x1B, 0);
    for (int i = 0; i < 16; ++i) f.uart.write(data, uint8_t(i), 0);
    EXPECT_EQ(f.uart.next_event(), 4 * character);
}

// A full receiver whose interrupt waits for the handler holds the line: nothing overruns, and
// the far end's next byte comes a character time after the handler made room. With the
// interrupt off the byte overruns as before.
TEST(uart, a_full_receiver_waiting_for_its_handler_holds_the_line) {
    for (const bool loopback : {false, true}) {
        uart_fixture f(uart_chip::uart_16550, 0xC1);
        f.uart.write(enable, 0x01, 0);
        if (loopback) {
            f.uart.write(modem_control, 0x1B, 0);
            for (int i = 0; i < 16; ++i) f.uart.write(data, uint8_t(i + 1), 0);
            f.uart.advance_to(16 * character);
            for (int i = 16; i < 20; ++i) f.uart.write(data, uint8_t(i + 1), 16 * character);
        } else {
            f.bytes_arrive(20);
        }
        const uint64_t late = 100 * character;
        f.uart.advance_to(late);
        EXPECT_EQ(f.uart.next_event(), UINT64_MAX) << "nothing to do until the handler reads";
        EXPECT_EQ(f.uart.read(line_status, late) & 0x03, 0x01) << "no overrun " << loopback;
        for (int i = 0; i < 16; ++i) EXPECT_EQ(f.uart.read(data, late), i + 1) << loopback;
        EXPECT_EQ(f.uart.read(line_status, late + character - 1) & 0x01, loopback ? 1 : 0);
        for (int i = 16; i < 20; ++i)
            EXPECT_EQ(f.uart.read(data, late + (i - 15) * character), i + 1) << loopback;
        EXPECT_EQ(f.uart.read(line_status, late + 5 * character) & 0x03, 0x00) << loopback;
    }
}

// Through COM1's ports on the machine, in loopback: toggling DTR is a change of DSR that the
// modem status interrupt brings to the handler on IRQ 4, which sees identification 0 and the
// change bit, and whose read clears it.
std::vector<uint8_t> seen_by_handler;
void modem_status_handler() {
    seen_by_handler.push_back(port_in(0x3FA));
    seen_by_handler.push_back(port_in(0x3FE));
    port_out(0x20, 0x20);
}

TEST(uart_ports, the_modem_status_interrupt_reaches_the_handler_in_loopback) {
    virtual_pc::use_virtual_clock();
    scripted_serial_peer peer;
    virtual_pc::attach_serial_peer(&peer);
    set_vector(12, {modem_status_handler, code_selector()});
    port_out(0x21, port_in(0x21) & ~0x10);
    port_out(0x3FC, 0x1B);
    EXPECT_FALSE(peer.dtr) << "the cable sees DTR inactive";
    port_in(0x3FE);
    port_out(0x3F9, 0x08);
    port_out(0x3FC, 0x1A);
    port_out(0x3FC, 0x1B);
    virtual_pc::advance_clock(10);
    EXPECT_EQ(seen_by_handler, (std::vector<uint8_t>{0x00, 0x92, 0x00, 0xB2}));
    EXPECT_EQ(port_in(0x3FA), 0x01);
    virtual_pc::attach_serial_peer(nullptr);
}

} // namespace
