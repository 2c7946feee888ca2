// A far end for a serial port that a test scripts: the bytes it is to send, and a record of
// the bytes it was sent (with their clock counts) and of its DTR and RTS lines; its carrier is
// the test's to set.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "devices/serial_peer.h"

class scripted_serial_peer : public virtual_pc::serial_peer {
  public:
    void byte_from_uart(uint8_t byte, uint64_t count) override {
        sent.push_back(byte);
        sent_at.push_back(count);
    }
    std::optional<uint8_t> byte_for_uart(uint64_t) override {
        if (to_send.empty()) return std::nullopt;
        const uint8_t byte = to_send.front();
        to_send.pop_front();
        return byte;
    }
    size_t bytes_waiting(uint64_t) override { return to_send.size(); }
    void modem_control(bool line_dtr, bool line_rts, uint64_t) override {
        dtr = line_dtr;
        rts = line_rts;
        dtr_changes.push_back(line_dtr);
    }
    bool carrier() const override { return carrier_on; }

    void send(const std::string &text) { to_send.insert(to_send.end(), text.begin(), text.end()); }
    std::string sent_text() const { return {sent.begin(), sent.end()}; }

    std::deque<uint8_t> to_send;
    std::vector<uint8_t> sent;
    std::vector<uint64_t> sent_at;
    bool dtr = false, rts = false;
    std::vector<bool> dtr_changes;
    bool carrier_on = true;
};
