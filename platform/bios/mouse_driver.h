// The int 33h mouse driver; boot installs it after the default IRQ handlers.
#pragma once

namespace virtual_pc {

// Provides int 33h, takes IRQ 2 (the mouse's) and unmasks it.
void install_mouse_driver();

} // namespace virtual_pc
