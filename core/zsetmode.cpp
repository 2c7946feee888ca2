// Video mode set, query and switch through the video BIOS, and the VGA test.
#include "zbk.h"

ZBK_MODULE(zsetmode);

namespace {

cpu_registers call_video_bios(uint16_t ax) {
    cpu_registers regs;
    regs.eax = ax;
    call_interrupt(0x10, regs);
    return regs;
}

} // namespace

void zstartvga() {
    call_video_bios(0x0013);
    ztargetbits = linear(0xA0000);
    ztargetwidth = zscreenwidth = 320;
    ztargetheight = zscreenheight = 200;
    zvideomode = 0x13;
}

int zreadvideomode() {
    return static_cast<int>(call_video_bios(0x0F00).eax & 0xFF);
}

void zswitchvideomode(int mode) {
    call_video_bios(static_cast<uint16_t>(mode));
    zvideomode = as_int16(mode);
}

uint8_t zprobevga() {
    // Display combination code 08h: VGA with an analog colour display; 0Ch: MCGA with one.
    const uint8_t active_display = call_video_bios(0x1A00).ebx & 0xFF;
    return active_display == 0x08 || active_display == 0x0C ? 1 : 0;
}
