// Image files: sprite files, image tables and pak images.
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
