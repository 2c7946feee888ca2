// Character sets of the virtual PC, generated at build time from console fonts by
// font_converter. Glyph rows are top first, bit 7 the leftmost pixel.
#pragma once

#include <cstdint>

namespace virtual_pc {

// The system BIOS's 8x8 character set for codes 0-127, as the ROM holds it.
extern const uint8_t rom_font_8x8[128][8];

// The 8x16 glyphs of the 256 CP437 codes that text mode shows.
extern const uint8_t text_font_8x16[256][16];

} // namespace virtual_pc
