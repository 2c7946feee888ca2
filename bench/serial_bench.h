// What the serial-link benchmarks share: a far end that always has the next byte of a counting
// sequence ready and takes whatever it is sent, and COM1 opened through it at 115200.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>

#include "devices/serial_peer.h"
#include "machine.h"
#include "zbk.h"

class endless_far_end : public virtual_pc::serial_peer {
  public:
    void byte_from_uart(uint8_t, uint64_t) override { ++taken; }
    std::optional<uint8_t> byte_for_uart(uint64_t) override { return uint8_t(next++); }
    size_t bytes_waiting(uint64_t) override { return 4096; }
    void modem_control(bool, bool, uint64_t) override {}
    bool carrier() const override { return true; }
    uint32_t next = 0;
    uint64_t taken = 0;
};

inline endless_far_end &open_com1_at_115200() {
    static endless_far_end far_end;
    static const bool opened = [] {
        virtual_pc::attach_serial_peer(&far_end);
        zlinkbaud = 115200;
        zlinkport = 1;
        zlinkirq = zlinkbase = zlinkvector = -1;
        zguessport();
        zfindvector();
        zopenport();
        return true;
    }();
    (void)opened;
    return far_end;
}

inline double cpu_seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Checks that the bytes come in the far end's order; counts them.
inline bool take_in_order(uint8_t &expected) {
    const int32_t byte = zreceivebyte();
    if (byte < 0) return false;
    if (uint8_t(byte) != expected) std::abort();
    ++expected;
    return true;
}
