// What sits at the far end of a serial port's cable: another computer, a modem, or nothing. The
// UART hands it every byte it has shifted out, takes the bytes it offers one character time
// apart, and tells it the state of its DTR and RTS lines. All calls come with the device lock
// held; a peer that runs threads of its own guards its state itself and never takes that lock.
#pragma once

#include <cstdint>
#include <optional>

namespace virtual_pc {

class serial_peer {
  public:
    virtual ~serial_peer() = default;
    // A byte that has left the UART's transmitter at `count`.
    virtual void byte_from_uart(uint8_t byte, uint64_t count) = 0;
    // The next byte that the peer is sending, taken when the UART's receiver has it in full.
    virtual std::optional<uint8_t> byte_for_uart(uint64_t count) = 0;
    // How many bytes the peer has ready to send now.
    virtual size_t bytes_waiting(uint64_t count) = 0;
    virtual void modem_control(bool dtr, bool rts, uint64_t count) = 0;
    // Data carrier detect and ring indicator, as the modem status register shows them.
    virtual bool carrier() const = 0;
    virtual bool ringing() const { return false; }
    // The clock count at which the peer next has something to do of its own (a modem's ring),
    // UINT64_MAX for never.
    virtual uint64_t next_event() const { return UINT64_MAX; }
};

} // namespace virtual_pc
