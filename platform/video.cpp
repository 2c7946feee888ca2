#include "video.h"

#include "bus.h"
#include "devices/vga.h"

namespace virtual_pc {

void install_video() {
    // The card decodes the whole of its two port blocks; ports it has no register behind read
    // FFh like undecoded ones.
    claim_ports(0x3C0, 0x3CF, {vga_port_read, vga_port_write});
    claim_ports(0x3D0, 0x3DF, {vga_port_read, vga_port_write});
    // Programs wait on the vertical retrace bit of the input status; the rest of it (the
    // horizontal blank) flickers too fast to wait on.
    claim_ports(0x3DA, 0x3DA,
                {vga_port_read, vga_port_write, [](uint16_t, uint8_t value) {
                     return poll_answer{value & 0x08u, vga().next_retrace_edge(now())};
                 }});
    install_video_bios();
}

} // namespace virtual_pc
