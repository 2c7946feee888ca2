// A serial port's UART: the 8250, or the 16550 with its two 16-byte FIFOs. Registers by offset
// from the port's base: 0 receive buffer / transmit holding (the divisor's low byte while the
// latch is open), 1 interrupt enable (the divisor's high byte), 2 interrupt identification /
// FIFO control, 3 line control, 4 modem control, 5 line status, 6 modem status, 7 scratch.
//
// Bytes take ten bit times on the line (start, eight data bits, stop) at the rate the divisor
// sets from the 1.8432 MHz clock (115200 / divisor bits a second). The transmitter moves a byte
// from the holding register (or the FIFO) into its shift register and hands it to the peer when
// its ten bits are out; the receiver takes the peer's bytes at the same pace. A byte that comes
// while the receive buffer (the FIFO) is full is lost and sets the overrun bit.
//
// Interrupt causes, highest priority first: line status (an error bit set), received data (the
// FIFO at its trigger level, or any byte without a FIFO), the 16550's character time-out (bytes
// below the trigger and four character times with nothing received or read), transmitter
// holding register empty, modem status (a change bit set). The interrupt output reaches the IRQ
// line only while OUT2 is set; the IRQ is raised when the output becomes active.
//
// The modem status register shows CTS, DSR, RI and DCD in bits 4-7 and, in bits 0-3, which of
// them changed since it was last read (for RI: went off). In loopback (modem control bit 4) the
// transmitter feeds the receiver, RTS, DTR, OUT1 and OUT2 drive CTS, DSR, RI and DCD, and the
// cable sees DTR and RTS inactive; the interrupts keep working.
//
// A host cannot promise to run the handler as promptly as a PC's CPU takes an interrupt. So that
// no byte is lost to that, a byte for a receiver whose buffer (FIFO) is full while its receive
// interrupt is pending waits on the line until the handler makes room: the far end (or, in
// loopback, the transmitter) is held back. With the interrupt off, such a byte overruns.
//
// The device keeps no time of its own: every access and every advance carries the clock count.
#pragma once

#include <cstdint>
#include <deque>

#include "bus.h"
#include "serial_peer.h"

namespace virtual_pc {

enum class uart_chip { uart_8250, uart_16550 };

class uart_device : public timed_device {
  public:
    using irq_raiser = void (*)(int irq);

    uart_device(uart_chip chip, int irq, irq_raiser raise);

    // The peer at the far end of the cable; null for a port with nothing attached. Its lines as
    // they stand count as no change.
    void attach(serial_peer *peer);

    uint8_t read(int offset, uint64_t count);
    void write(int offset, uint8_t value, uint64_t count);

    // Moves the line on to `count`: bytes shifted out and in, time-outs, the IRQ.
    void advance_to(uint64_t count) override;
    // The count at which the next thing a program could notice happens (an interrupt cause, a
    // byte for the peer), UINT64_MAX for never.
    uint64_t next_event() const override;

    int irq() const { return irq_; }

  private:
    size_t fifo_capacity() const { return fifo_on_ ? 16 : 1; }
    uint64_t character_counts() const;
    uint8_t identification() const;
    bool receive_cause() const;
    bool line_status_cause() const;
    uint8_t line_status() const;
    bool loopback() const;
    uint8_t modem_inputs() const;
    void follow_modem_inputs();
    bool receiver_held() const;
    size_t bytes_until_noticed() const;
    uint8_t take_received_byte(uint64_t count);
    void transmit(uint8_t value, uint64_t count);
    void start_shifting(uint64_t count);
    void finish_shifting();
    void receive(uint8_t byte);
    void write_fifo_control(uint8_t value);
    void write_modem_control(uint8_t value, uint64_t count);
    uint64_t next_arrival(uint64_t count) const;
    uint64_t time_out_at() const;
    void update_irq();

    const uart_chip chip_;
    const int irq_;
    const irq_raiser raise_;
    serial_peer *peer_ = nullptr;

    uint16_t divisor_ = 12;
    uint8_t interrupt_enable_ = 0;
    uint8_t line_control_ = 0;
    uint8_t modem_control_ = 0;
    uint8_t scratch_ = 0;
    uint8_t errors_ = 0;        // line status bits 1-4 since the last line status read
    uint8_t inputs_ = 0;        // CTS, DSR, RI and DCD as last seen, in modem status bits 4-7
    uint8_t input_changes_ = 0; // modem status bits 0-3 since the last modem status read
    bool fifo_on_ = false;
    size_t trigger_level_ = 1;

    std::deque<uint8_t> received_;
    std::deque<uint8_t> to_send_; // the holding register, or the transmit FIFO
    bool shifting_ = false;
    uint8_t shift_byte_ = 0;
    uint64_t shift_done_at_ = 0;
    bool holding_empty_cause_ = false;

    uint64_t now_ = 0;              // the count the line has been brought to
    uint64_t receiver_free_at_ = 0; // the receiver's last byte ended, or the line was idle, then
    uint64_t last_receive_activity_ = 0;
    bool timed_out_ = false;
    bool output_active_ = false;
};

} // namespace virtual_pc
