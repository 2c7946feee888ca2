// A null-modem cable over TCP to another copy of the virtual PC: the first copy to start finds
// nobody at the address and waits for calls there; the second reaches it. When the other end
// goes away, the copy that called tries again and otherwise waits for the next call itself.
#pragma once

#include "devices/serial_peer.h"
#include "tcp_link.h"

namespace virtual_pc {

class null_modem_cable : public serial_peer {
  public:
    null_modem_cable(network_address address, std::function<void()> changed);

    void byte_from_uart(uint8_t byte, uint64_t count) override;
    std::optional<uint8_t> byte_for_uart(uint64_t count) override;
    size_t bytes_waiting(uint64_t count) override;
    void modem_control(bool, bool, uint64_t) override {}
    bool carrier() const override { return link_.connected(); }

    // The port it waits for calls on, 0 while it calls out.
    uint16_t listening_port() const { return link_.listening_port(); }

  private:
    void follow_link();

    network_address address_;
    tcp_link link_;
    bool listening_ = false;
    bool called_again_ = false;
};

} // namespace virtual_pc
