// A Hayes-command modem on the serial port, with TCP for its telephone line. In command mode it
// echoes what it is sent (E1, the default) and answers each command line that starts with AT
// with a result line framed by CR LF: "OK", "ERROR", "CONNECT 9600", "NO CARRIER", "RING".
// Lines that do not start with AT (noise, a stray "+++") are ignored, as a modem does.
//
//   D number   dials: a host:port, a number listed in the directory, or else the modem's own
//              address (where another copy's modem waits); "CONNECT 9600" once the far end
//              answers, "NO CARRIER" when nobody does (the connection is refused or times out,
//              or the call rings for S7 seconds), "BUSY" for the modem's own number; a byte
//              from the terminal while the call is placed abandons it ("NO CARRIER")
//   A          answers a ringing call: "CONNECT 9600"; "NO CARRIER" when none rings
//   H          hangs up (a call ringing in rings on); O goes back on line; Z resets (echo on,
//              registers, hang-up)
//   E0/E1      echo off/on
//   Sn=v, Sn?  sets or shows register n: S0 rings before the modem answers by itself (0, the
//              default: never), S7 seconds a call placed waits for the answer (50 by default)
//   V, Q, L, M, X, B and &-commands are taken and ignored.
//
// An incoming call rings ("RING" every three seconds, with the ring indicator on for the first
// second of each) until it is answered or the caller gives up. On line every byte goes through; one
// second of silence, "+++" with no more than a second between the pluses, and one more second of
// silence bring back command mode ("OK") with the call and its carrier kept. The call ends when the
// far side hangs up ("NO CARRIER"), on ATH, or when DTR drops.
#pragma once

#include <array>
#include <map>
#include <string>

#include "devices/serial_peer.h"
#include "tcp_link.h"

namespace virtual_pc {

class hayes_modem : public serial_peer {
  public:
    // Waits for calls at `own_address` when it is free; `directory` maps dialled numbers to
    // addresses.
    hayes_modem(network_address own_address, std::map<std::string, network_address> directory,
                std::function<void()> changed);

    void byte_from_uart(uint8_t byte, uint64_t count) override;
    std::optional<uint8_t> byte_for_uart(uint64_t count) override;
    size_t bytes_waiting(uint64_t count) override;
    void modem_control(bool dtr, bool rts, uint64_t count) override;
    bool carrier() const override { return in_call_; }
    bool ringing() const override { return ring_ends_at_ != UINT64_MAX; }
    uint64_t next_event() const override;

    // The port it waits for calls on, 0 when another took the address.
    uint16_t listening_port() const { return link_.listening_port(); }

  private:
    void follow_link(uint64_t count);
    void result(const char *text);
    void command_byte(uint8_t byte, uint64_t count);
    void data_byte(uint8_t byte, uint64_t count);
    void run_command_line(uint64_t count);
    bool run_command(const std::string &line, size_t &at, uint64_t count);
    void dial(const std::string &number, uint64_t count);
    void answer();
    void hang_up();

    network_address own_address_;
    std::map<std::string, network_address> directory_;
    std::array<unsigned, 100> registers_;
    tcp_link link_;
    std::deque<uint8_t> results_;
    std::string line_;
    bool line_too_long_ = false;
    bool echo_ = true;
    bool in_call_ = false; // the carrier: from the CONNECT to the end of the call
    bool on_line_ = false; // in the call and passing data, not in command mode
    bool dialling_ = false;
    uint64_t give_up_at_ = UINT64_MAX; // of the call being placed
    bool dtr_ = false;
    uint64_t next_ring_at_ = UINT64_MAX;
    uint64_t ring_ends_at_ = UINT64_MAX; // the ring indicator's, while it is on
    unsigned rings_ = 0;                 // of the call ringing now
    // The escape sequence: pluses seen after a second of silence, and when the last came.
    int pluses_ = 0;
    uint64_t last_data_at_ = 0;
};

} // namespace virtual_pc
