#include "uart.h"

#include <algorithm>

#include "machine.h"

namespace virtual_pc {
namespace {

constexpr uint8_t divisor_latch_bit = 0x80;
constexpr uint8_t enable_received_data = 0x01, enable_holding_empty = 0x02,
                  enable_line_status = 0x04, enable_modem_status = 0x08;
constexpr uint8_t dtr_bit = 0x01, rts_bit = 0x02, out1_bit = 0x04, out2_bit = 0x08,
                  loopback_bit = 0x10;
constexpr uint8_t data_ready = 0x01, overrun_error = 0x02, error_bits = 0x1E, holding_empty = 0x20,
                  transmitter_empty = 0x40;
constexpr uint8_t fifo_identification = 0xC0, nothing_pending = 0x01, line_status_id = 0x06,
                  received_data_id = 0x04, time_out_id = 0x0C, holding_empty_id = 0x02,
                  modem_status_id = 0x00;
constexpr uint8_t clear_to_send = 0x10, data_set_ready = 0x20, ring_indicator = 0x40,
                  carrier_detect = 0x80;
constexpr uint8_t ring_ended = 0x04;         // the modem status change bit of RI
constexpr uint64_t uart_clock_rate = 115200; // 1.8432 MHz / 16
constexpr uint64_t bits_per_byte = 10;
constexpr uint64_t time_out_characters = 4;
constexpr size_t trigger_levels[4] = {1, 4, 8, 14};

} // namespace

uart_device::uart_device(uart_chip chip, int irq, irq_raiser raise)
    : chip_(chip), irq_(irq), raise_(raise) {}

void uart_device::attach(serial_peer *peer) {
    peer_ = peer;
    inputs_ = modem_inputs();
}

bool uart_device::loopback() const {
    return modem_control_ & loopback_bit;
}

uint64_t uart_device::character_counts() const {
    const uint64_t divisor = divisor_ == 0 ? 65536 : divisor_;
    // The result is in timer input counts, rounded to nearest. The initial divisor of 12 gives
    // 1193182 * 10 * 12 / 115200, or 1243 counts a byte. A divisor of 0 counts as 65536, so a
    // character never takes zero time.
    return (pit_input_hz * bits_per_byte * divisor + uart_clock_rate / 2) / uart_clock_rate;
}

bool uart_device::line_status_cause() const {
    return (interrupt_enable_ & enable_line_status) && (errors_ & error_bits);
}

bool uart_device::receive_cause() const {
    if (!(interrupt_enable_ & enable_received_data)) return false;
    return fifo_on_ ? received_.size() >= trigger_level_ || timed_out_ : !received_.empty();
}

uint8_t uart_device::identification() const {
    const uint8_t fifo_bits = fifo_on_ ? fifo_identification : 0;
    if (line_status_cause()) return fifo_bits | line_status_id;
    if (receive_cause()) {
        const bool below_trigger = received_.size() < trigger_level_;
        return fifo_bits | (fifo_on_ && below_trigger ? time_out_id : received_data_id);
    }
    if ((interrupt_enable_ & enable_holding_empty) && holding_empty_cause_)
        return fifo_bits | holding_empty_id;
    if ((interrupt_enable_ & enable_modem_status) && input_changes_)
        return fifo_bits | modem_status_id;
    return fifo_bits | nothing_pending;
}

uint8_t uart_device::line_status() const {
    uint8_t status = errors_;
    if (!received_.empty()) status |= data_ready;
    if (to_send_.empty()) status |= holding_empty;
    if (to_send_.empty() && !shifting_) status |= transmitter_empty;
    return status;
}

uint8_t uart_device::modem_inputs() const {
    if (loopback()) {
        return (modem_control_ & rts_bit ? clear_to_send : 0) |
               (modem_control_ & dtr_bit ? data_set_ready : 0) |
               (modem_control_ & out1_bit ? ring_indicator : 0) |
               (modem_control_ & out2_bit ? carrier_detect : 0);
    }
    if (!peer_) return 0;
    return clear_to_send | data_set_ready | (peer_->ringing() ? ring_indicator : 0) |
           (peer_->carrier() ? carrier_detect : 0);
}

// CTS, DSR and DCD mark every change, RI only its end.
void uart_device::follow_modem_inputs() {
    const uint8_t now = modem_inputs(), changed = now ^ inputs_;
    input_changes_ |= (changed >> 4) & ~ring_ended;
    if (changed & inputs_ & ring_indicator) input_changes_ |= ring_ended;
    inputs_ = now;
}

uint8_t uart_device::read(int offset, uint64_t count) {
    advance_to(count);
    const bool latch_open = line_control_ & divisor_latch_bit;
    uint8_t value = 0xFF;
    switch (offset) {
    case 0:
        if (latch_open) {
            value = uint8_t(divisor_);
            break;
        }
        // A byte held back on the line may come now: the delivery thread must look again (it
        // does by itself after a handler).
        if (receiver_held() && !in_interrupt()) notify_events_changed();
        value = take_received_byte(count);
        break;
    case 1:
        value = latch_open ? uint8_t(divisor_ >> 8) : interrupt_enable_;
        break;
    case 2:
        value = identification();
        // Reading the identification that reports an empty holding register clears that cause.
        if ((value & 0x0F) == holding_empty_id) holding_empty_cause_ = false;
        break;
    case 3:
        value = line_control_;
        break;
    case 4:
        value = modem_control_;
        break;
    case 5:
        value = line_status();
        errors_ = 0;
        break;
    case 6:
        value = inputs_ | input_changes_;
        input_changes_ = 0;
        break;
    case 7:
        value = scratch_;
        break;
    default:
        break;
    }
    update_irq();
    return value;
}

void uart_device::write(int offset, uint8_t value, uint64_t count) {
    advance_to(count);
    const bool latch_open = line_control_ & divisor_latch_bit;
    switch (offset) {
    case 0:
        if (latch_open) {
            divisor_ = uint16_t((divisor_ & 0xFF00) | value);
        } else {
            transmit(value, count);
        }
        break;
    case 1:
        if (latch_open) {
            divisor_ = uint16_t((divisor_ & 0x00FF) | value << 8);
        } else {
            // Enabling the holding-empty interrupt while the register is empty raises it.
            const bool newly_enabled = (value & ~interrupt_enable_) & enable_holding_empty;
            if (newly_enabled && to_send_.empty()) holding_empty_cause_ = true;
            interrupt_enable_ = value & 0x0F;
        }
        break;
    case 2:
        if (chip_ == uart_chip::uart_16550) write_fifo_control(value);
        break;
    case 3:
        line_control_ = value;
        break;
    case 4:
        write_modem_control(value, count);
        break;
    case 7:
        scratch_ = value;
        break;
    default:
        break;
    }
    update_irq();
    // The program may have moved the next event (a handler's writes the delivery thread sees).
    if (!in_interrupt()) notify_events_changed();
}

uint8_t uart_device::take_received_byte(uint64_t count) {
    last_receive_activity_ = count;
    // A read ends the time-out and restarts its four-character wait, so bytes left in the FIFO can
    // time out again.
    timed_out_ = false;
    if (received_.empty()) return 0;
    const uint8_t byte = received_.front();
    received_.pop_front();
    return byte;
}

// A byte for a full holding register (or FIFO) is lost, as on the chip.
void uart_device::transmit(uint8_t value, uint64_t count) {
    // This must come before start_shifting(), which sets the cause again at once when an idle
    // shift register takes the only byte.
    holding_empty_cause_ = false;
    if (to_send_.size() >= fifo_capacity()) return;
    to_send_.push_back(value);
    if (!shifting_) start_shifting(count);
}

void uart_device::start_shifting(uint64_t count) {
    shift_byte_ = to_send_.front();
    to_send_.pop_front();
    shifting_ = true;
    shift_done_at_ = count + character_counts();
    if (to_send_.empty()) holding_empty_cause_ = true;
}

void uart_device::finish_shifting() {
    shifting_ = false;
    if (loopback()) {
        receive(shift_byte_);
    } else if (peer_) {
        peer_->byte_from_uart(shift_byte_, shift_done_at_);
    }
    if (!to_send_.empty()) start_shifting(shift_done_at_);
}

// Without a FIFO a new byte overwrites the unread one; a full FIFO keeps what it holds.
void uart_device::receive(uint8_t byte) {
    last_receive_activity_ = now_;
    if (received_.size() < fifo_capacity()) {
        received_.push_back(byte);
        return;
    }
    errors_ |= overrun_error;
    if (!fifo_on_) received_.back() = byte;
}

// Bits 1-7 count only with bit 0 set; bit 0 clear turns the FIFOs off.
void uart_device::write_fifo_control(uint8_t value) {
    const bool on = value & 0x01;
    if (on != fifo_on_) {
        received_.clear();
        to_send_.clear();
    }
    fifo_on_ = on;
    trigger_level_ = on ? trigger_levels[value >> 6] : 1;
    if (!on) return;
    if (value & 0x02) {
        received_.clear();
        timed_out_ = false;
    }
    if (value & 0x04) to_send_.clear();
}

// In loopback the cable sees DTR and RTS inactive.
void uart_device::write_modem_control(uint8_t value, uint64_t count) {
    const auto cable_lines = [&] { return loopback() ? 0 : modem_control_ & (dtr_bit | rts_bit); };
    const uint8_t before = cable_lines();
    modem_control_ = value & 0x1F;
    const uint8_t lines = cable_lines();
    if (peer_ && lines != before) peer_->modem_control(lines & dtr_bit, lines & rts_bit, count);
    follow_modem_inputs();
}

uint64_t uart_device::next_arrival(uint64_t count) const {
    if (!peer_ || loopback() || peer_->bytes_waiting(count) == 0) return UINT64_MAX;
    return receiver_free_at_ + character_counts();
}

bool uart_device::receiver_held() const {
    return received_.size() >= fifo_capacity() && receive_cause() && (modem_control_ & out2_bit);
}

// How many more bytes the receiver takes before a program could tell: the one that brings the
// FIFO to its trigger level, or else the one that overruns it.
size_t uart_device::bytes_until_noticed() const {
    const size_t held = received_.size();
    return held < trigger_level_ ? trigger_level_ - held
                                 : fifo_capacity() - std::min(held, fifo_capacity()) + 1;
}

uint64_t uart_device::time_out_at() const {
    if (!fifo_on_ || received_.empty() || timed_out_) return UINT64_MAX;
    return last_receive_activity_ + time_out_characters * character_counts();
}

void uart_device::advance_to(uint64_t count) {
    count = std::max(count, now_);
    for (;;) {
        // A held receiver stops the line into it; in loopback that is the transmitter's.
        const bool held = receiver_held();
        const uint64_t sent = shifting_ && !(held && loopback()) ? shift_done_at_ : UINT64_MAX;
        const uint64_t arrived = held ? UINT64_MAX : next_arrival(count);
        const uint64_t next = std::min(sent, arrived);
        if (time_out_at() <= std::min(next, count)) timed_out_ = true;
        if (next > count) break;
        now_ = std::max(now_, next);
        if (sent <= arrived) {
            finish_shifting();
        } else {
            receiver_free_at_ = arrived;
            if (auto byte = peer_->byte_for_uart(arrived)) receive(*byte);
        }
    }
    now_ = count;
    // What waits on the line goes on from here, once it may.
    if (receiver_held() || next_arrival(count) == UINT64_MAX)
        receiver_free_at_ = std::max(receiver_free_at_, count);
    if (receiver_held() && loopback() && shifting_)
        shift_done_at_ = std::max(shift_done_at_, count);
    follow_modem_inputs();
    update_irq();
}

// Only the moments a program can tell apart are events: the holding register (or FIFO) running
// empty, the last byte reaching the peer, the receiver reaching its trigger level or
// overrunning, a time-out, and the peer's own events. Bytes in between are caught up in bulk.
uint64_t uart_device::next_event() const {
    uint64_t next = peer_ ? peer_->next_event() : UINT64_MAX;
    const uint64_t character = character_counts();
    const bool held = receiver_held();
    if (shifting_ && !(held && loopback())) {
        const uint64_t queued = to_send_.empty() ? 0 : to_send_.size() - 1;
        next = std::min(next, shift_done_at_ + queued * character);
        // In loopback the bytes shifted out are the receiver's.
        if (loopback()) {
            const size_t coming = std::min(bytes_until_noticed(), to_send_.size() + 1);
            next = std::min(next, shift_done_at_ + (coming - 1) * character);
        }
    }
    if (!held && next_arrival(now_) != UINT64_MAX) {
        const size_t coming = std::min(bytes_until_noticed(), peer_->bytes_waiting(now_));
        next = std::min(next, receiver_free_at_ + coming * character);
    }
    return std::min(next, time_out_at());
}

void uart_device::update_irq() {
    const bool active = (modem_control_ & out2_bit) && !(identification() & nothing_pending);
    // Only the change from inactive to active raises the IRQ. A second cause that appears while
    // the output is still active adds no further edge.
    if (active && !output_active_) raise_(irq_);
    output_active_ = active;
}

} // namespace virtual_pc
