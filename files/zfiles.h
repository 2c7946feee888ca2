// Image files: palette files (zpal), PCX pictures (zpcx) and BMP pictures (zbmp).
#pragma once

#include <cstdint>

// Palette files (.pal): 768 bytes, entry 0 first, red, green, blue each 0-63, no header.
// Fills the palette from the file (components above 63 become 63); a file shorter than 768
// bytes leaves the entries it does not hold whole unchanged. A missing file or library ends the
// program in text mode with exit code 1.
void zreadpalfile(const char *filename, uint8_t *p);
// Writes the 768 palette bytes as they are; nothing is reported, not even a failed create.
void zwritepalfile(const char *filename, const uint8_t *p);
