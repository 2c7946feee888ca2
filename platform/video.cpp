#include "video.h"

#include "bus.h"
#include "devices/vga.h"

namespace virtual_pc {

void install_video() {
    // The card decodes the whole of its two port blocks; ports it has no register behind read
    // FFh like undecoded ones.
    claim_ports(0x3C0, 0x3CF, {vga_port_read, vga_port_write});
    claim_ports(0x3D0, 0x3DF, {vga_port_read, vga_port_write});
    install_video_bios();
}

} // namespace virtual_pc
