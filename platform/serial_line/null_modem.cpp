/*
 * Passes bytes between the UART and a tcp_link, and settles which end calls and which waits. The
 * constructor places a call, but its outcome is acted on only when bytes_waiting is polled, since
 * that is where the link's events are drained.
 */
#include "null_modem.h"

#include <utility>

namespace virtual_pc {

null_modem_cable::null_modem_cable(network_address address, std::function<void()> changed)
    : address_(std::move(address)), link_(std::move(changed)) {
    link_.call(address_);
}

void null_modem_cable::follow_link() {
    for (auto event = link_.take_event(); event != tcp_link::event::none;
         event = link_.take_event()) {
        // Once listening, the link takes each new caller by itself, so events are only drained
        // here.
        if (listening_) continue;
        if (event == tcp_link::event::call_failed) {
            listening_ = link_.listen(address_, true);
            // Someone else took the address meanwhile: the other copy; call it once more.
            if (!listening_ && !std::exchange(called_again_, true)) link_.call(address_);
        } else if (event == tcp_link::event::call_ended) {
            called_again_ = false;
            link_.call(address_);
        }
    }
}

void null_modem_cable::byte_from_uart(uint8_t byte, uint64_t) {
    link_.send_byte(byte);
}

std::optional<uint8_t> null_modem_cable::byte_for_uart(uint64_t) {
    return link_.take_byte();
}

size_t null_modem_cable::bytes_waiting(uint64_t) {
    follow_link();
    return link_.bytes_waiting();
}

} // namespace virtual_pc
