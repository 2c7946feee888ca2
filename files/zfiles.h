// Image files: sprite files, image tables, pak images, palette files, PCX and BMP pictures.
#pragma once

#include "zcore.h"

// An image table is the program's array of block pointers indexed by image number (null: no
// image). The sprite-file routines touch only its entries from..to, which the array must hold.

// Reads the palette and the images numbered from..to of a sprite file: 0 when the file was opened
// (also when it is no sprite file or ends early), -1 when it or the data library cannot be opened.
int zfetchsprites(uint8_t *p, const char *filename, block **table, int from, int to);
// Writes a version-4 sprite file with the palette and the images from..to: 0, or -1 when the
// file cannot be created.
int zstoresprites(const uint8_t *p, const char *filename, block *const *table, int from, int to);
void zdiscardsprites(block **table, int from, int to); // frees the entries and sets them null
block *zfetchpak(const char *filename); // null when it cannot be opened, allocated or decoded
int zstorepak(const char *filename, const block *b); // 0 written, 1 cannot create

// Palette files (.pal): 768 bytes, entry 0 first, red, green, blue each 0-63, no header.
// Fills the palette from the file (components above 63 become 63); a file shorter than 768
// bytes leaves the entries it does not hold whole unchanged. A missing file or library ends the
// program in text mode with exit code 1.
void zreadpalfile(const char *filename, uint8_t *p);
// Writes the 768 palette bytes as they are; nothing is reported, not even a failed create.
void zwritepalfile(const char *filename, const uint8_t *p);
