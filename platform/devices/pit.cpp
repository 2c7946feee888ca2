/*
 * Works out timer counts from the shared clock instead of counting step by step: a channel keeps
 * the moment its count began, and a read subtracts that from now(). load() sets this starting
 * point and, for channel 0 alone, the next output edge. next_event() offers the earliest edge, and
 * advance_to() raises IRQ 0 once it is reached and sets the one after. Channel 2 has no edges; its
 * programming and its gate lead to report_tone() instead.
 */
#include "pit.h"

#include <algorithm>

#include "clock.h"

namespace virtual_pc {
namespace {

constexpr uint16_t first_data_port = 0x40;
constexpr uint16_t control_port = 0x43;
constexpr uint16_t system_control_port = 0x61;
constexpr uint8_t latch_command = 0;
constexpr uint8_t gate_2_bit = 0x01;
constexpr uint8_t speaker_enable_bit = 0x02;
constexpr uint8_t system_control_bits = 0x0F;
constexpr int speaker_channel = 2;

bool periodic(uint8_t mode) {
    return mode == 2 || mode == 3;
}

} // namespace

uint8_t pit_8254::read(uint16_t port) {
    if (port == system_control_port) return system_control_;
    if (port == control_port) return 0xFF;
    pit_channel &channel = channels_[port - first_data_port];
    uint16_t count = channel.latched ? channel.latched_count : current_count(channel);
    bool high = channel.access == 2 || (channel.access == 3 && channel.high_byte_next_read);
    if (channel.access == 3) channel.high_byte_next_read = !channel.high_byte_next_read;
    // The toggle above has already run, so in low-then-high access the flag is true after the low
    // byte. The latch therefore holds until the high byte is read, and both halves come from one
    // count.
    if (channel.access != 3 || !channel.high_byte_next_read) channel.latched = false;
    return high ? uint8_t(count >> 8) : uint8_t(count);
}

void pit_8254::write(uint16_t port, uint8_t value) {
    if (port == system_control_port) {
        write_system_control(value);
    } else if (port == control_port) {
        write_control(value);
    } else {
        write_count(channels_[port - first_data_port], value);
    }
}

// A control word selects how the channel's count is written and read and its mode. The count
// keeps running until a new one is written: the programs read channel 2 live after setting its
// mode again (B0h), so the word only resets the byte order of the next reads and writes.
void pit_8254::write_control(uint8_t value) {
    int number = value >> 6;
    if (number == 3) return; // read-back command: not used
    pit_channel &channel = channels_[number];
    uint8_t access = (value >> 4) & 3;
    if (access == latch_command) {
        channel.latched = true;
        channel.latched_count = current_count(channel);
        return;
    }
    channel.access = access;
    channel.mode = (value >> 1) & 7;
    if (channel.mode > 5) channel.mode -= 4; // 6 and 7 are aliases of 2 and 3
    channel.high_byte_next_write = false;
    channel.high_byte_next_read = false;
    channel.latched = false;
    // A new mode can start or silence the tone, because only the periodic modes sound.
    if (number == speaker_channel) report_tone();
}

void pit_8254::write_count(pit_channel &channel, uint8_t value) {
    // The number comes from the element's address, so `channel` must be a member of channels_ and
    // not a copy.
    int number = int(&channel - channels_.data());
    if (channel.access == 1) return load(number, value);
    if (channel.access == 2) return load(number, uint32_t(value) << 8);
    if (!channel.high_byte_next_write) {
        channel.pending_low_byte = value;
        channel.high_byte_next_write = true;
        return;
    }
    channel.high_byte_next_write = false;
    load(number, channel.pending_low_byte | uint32_t(value) << 8);
}

void pit_8254::write_system_control(uint8_t value) {
    system_control_ = value & system_control_bits;
    set_gate(channels_[speaker_channel], value & gate_2_bit);
    report_tone();
}

void pit_8254::load(int number, uint32_t count) {
    pit_channel &channel = channels_[number];
    // A count of 0 stands for 65536, which also keeps the divisions by `reload` away from zero.
    channel.reload = count ? count : 65536;
    channel.started = now();
    // A count loaded while the gate is low must read as untouched until the gate rises.
    channel.elapsed_at_gate_fall = 0;
    channel.running = true;
    bool drives_irq = number == 0;
    bool edges = periodic(channel.mode) || channel.mode == 0;
    channel.next_edge = drives_irq && edges ? channel.started + channel.reload : UINT64_MAX;
    if (number == speaker_channel) report_tone();
    notify_events_changed();
}

void pit_8254::set_gate(pit_channel &channel, bool high) {
    // Without this return, rewriting port 61h with the gate still high would restart a periodic
    // channel in mid-period.
    if (high == channel.gate) return;
    channel.gate = high;
    if (!high) {
        channel.elapsed_at_gate_fall = now() - channel.started;
    } else {
        // Back-dating the start resumes a one-shot count: with 300 counts elapsed at the fall and
        // a rise at 1000, `started` becomes 700.
        channel.started = now() - (periodic(channel.mode) ? 0 : channel.elapsed_at_gate_fall);
    }
}

uint64_t pit_8254::elapsed(const pit_channel &channel) const {
    return channel.gate ? now() - channel.started : channel.elapsed_at_gate_fall;
}

uint16_t pit_8254::current_count(const pit_channel &channel) const {
    if (!channel.running) return uint16_t(channel.reload);
    uint64_t counted = elapsed(channel);
    // Runs from `reload` down to 1: with a reload of 100 and 250 counts elapsed the result is 50.
    // A full 65536 reads as 0 in 16 bits.
    if (periodic(channel.mode)) return uint16_t(channel.reload - counted % channel.reload);
    return uint16_t(channel.reload - counted); // counts on through zero, wrapping at 16 bits
}

unsigned pit_8254::speaker_tone() const {
    const pit_channel &channel = channels_[speaker_channel];
    const bool enabled =
        (system_control_ & (gate_2_bit | speaker_enable_bit)) == (gate_2_bit | speaker_enable_bit);
    if (!enabled || !channel.running || !periodic(channel.mode)) return 0;
    // Adding half the divisor rounds to the nearest hertz: a reload of 2000 gives 597.
    return unsigned((pit_input_hz + channel.reload / 2) / channel.reload);
}

void pit_8254::report_tone() const {
    if (speaker_) speaker_(speaker_tone());
}

void pit_8254::output_edge(int number) {
    if (number == 0) raise_irq(0);
}

void pit_8254::advance_to(uint64_t count) {
    for (int number = 0; number < 3; ++number) {
        pit_channel &channel = channels_[number];
        if (channel.next_edge > count) continue;
        output_edge(number);
        if (periodic(channel.mode)) {
            // A late call raises one IRQ however many periods have passed, and the next edge stays
            // on the original grid: with an edge due at 1000, a reload of 100 and a count of 1250,
            // two are missed and the next is 1300.
            uint64_t missed = (count - channel.next_edge) / channel.reload;
            channel.next_edge += (missed + 1) * channel.reload;
        } else {
            channel.next_edge = UINT64_MAX;
        }
    }
}

uint64_t pit_8254::next_event() const {
    uint64_t next = UINT64_MAX;
    for (const auto &channel : channels_) next = std::min(next, channel.next_edge);
    return next;
}

} // namespace virtual_pc
