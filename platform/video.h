// The video side of the virtual PC: the VGA card, the video BIOS (int 10h) and the text console
// that printf and scanf use. install_video is called once at boot, after the machine memory,
// the port decoder and the keyboard BIOS exist.
#pragma once

namespace virtual_pc {

void install_video();

} // namespace virtual_pc
