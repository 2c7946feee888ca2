// What the machine's COM1 cable leads to, chosen by settings:
//   ZBK_SERIAL          null-modem (the default): a cable to another copy, over TCP;
//                       modem: a Hayes modem whose telephone line is TCP; none: nothing
//   ZBK_SERIAL_ADDRESS  host:port the cable or the modem waits for calls on, and where the cable
//                       and unlisted numbers call; 127.0.0.1:5038 by default (loopback only)
//   ZBK_MODEM_NUMBERS   number=host:port,... : where the modem's dialled numbers lead
#pragma once

#include <functional>
#include <memory>

#include "devices/serial_peer.h"

namespace virtual_pc {

// The peer the settings ask for (null for none); a bad setting ends the program with a message.
std::unique_ptr<serial_peer> serial_peer_from_settings(std::function<void()> changed);

} // namespace virtual_pc
