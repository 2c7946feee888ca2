// Waits for the start of the next vertical retrace.
#include "zbk.h"

ZBK_MODULE(zretrace);

namespace {

constexpr uint16_t input_status_port = 0x3DA;
constexpr uint8_t vertical_retrace_bit = 0x08;

bool in_retrace() {
    return (port_in(input_status_port) & vertical_retrace_bit) != 0;
}

} // namespace

void zawaitretrace() {
    // First let a retrace already under way pass, so the return is at the start of one.
    while (in_retrace()) {
    }
    while (!in_retrace()) {
    }
}
