#include "pit.h"

#include <algorithm>

namespace virtual_pc {
namespace {

constexpr uint16_t first_data_port = 0x40;
constexpr uint16_t control_port = 0x43;
constexpr uint8_t latch_command = 0;

bool periodic(uint8_t mode) {
    return mode == 2 || mode == 3;
}

} // namespace

uint8_t pit_8254::read(uint16_t port) {
    if (port == control_port) return 0xFF;
    pit_channel &channel = channels_[port - first_data_port];
    uint16_t count = channel.latched ? channel.latched_count : current_count(channel);
    bool high = channel.access == 2 || (channel.access == 3 && channel.high_byte_next_read);
    if (channel.access == 3) channel.high_byte_next_read = !channel.high_byte_next_read;
    if (channel.access != 3 || !channel.high_byte_next_read) channel.latched = false;
    return high ? uint8_t(count >> 8) : uint8_t(count);
}

void pit_8254::write(uint16_t port, uint8_t value) {
    if (port == control_port) {
        write_control(value);
    } else {
        write_count(channels_[port - first_data_port], value);
    }
}

// A control word selects how the channel's count is written and read and its mode. The count
// keeps running until a new one is written: the programs read channel 2 live after setting its
// mode again.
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
}

void pit_8254::write_count(pit_channel &channel, uint8_t value) {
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

void pit_8254::load(int number, uint32_t count) {
    pit_channel &channel = channels_[number];
    channel.reload = count ? count : 65536;
    channel.started = now();
    channel.running = true;
    bool drives_irq = number == 0;
    bool edges = periodic(channel.mode) || channel.mode == 0;
    channel.next_edge = drives_irq && edges ? channel.started + channel.reload : UINT64_MAX;
    notify_events_changed();
}

uint16_t pit_8254::current_count(const pit_channel &channel) const {
    if (!channel.running) return uint16_t(channel.reload);
    uint64_t elapsed = now() - channel.started;
    if (periodic(channel.mode)) return uint16_t(channel.reload - elapsed % channel.reload);
    return uint16_t(channel.reload - elapsed); // counts on through zero, wrapping at 16 bits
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
