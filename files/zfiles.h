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

// PCX pictures (.pcx): one 8-bit plane, each row run-length coded (a byte C0h-FFh repeats the
// next byte its low six bits times), a 0Ch mark and 256 colours of 0-255 behind the last row.
// Reads the picture into a new block and its colours, divided by 4, into the palette; null when
// the file cannot be opened, is no 8-bit picture, ends early or the block cannot be allocated
// (the palette is then unchanged).
block *zfetchpcx(const char *filename, uint8_t *p);
// Writes the block and the palette (components multiplied by 4): 0, or 1 when the file cannot be
// created.
int zstorepcx(const char *filename, const block *b, const uint8_t *p);
// Decodes one row of `length` pixels from the stream; a run past the row's end is cut there.
// False when the stream ends before the row is complete.
bool zunpackpcxline(uint8_t *destination, FILE *stream, int length);
// Codes one row of `length` pixels into the stream.
void zpackpcxline(const uint8_t *row, FILE *stream, int length);

// BMP pictures (.bmp): uncompressed, 1, 4, 8 or 24 bits per pixel, rows bottom-up, each padded
// to a multiple of 4 bytes. Reads the picture into a new block: 1-bit pixels become colours 0
// and 1, 4-bit 0-15, 8-bit their own values, 24-bit grey levels 0-254 over a grey-ramp palette;
// table colours are divided by 4. Entries 0 and 1 of the palette become black and white first,
// even when the load then fails. Null when the file cannot be opened, is of another kind, or does
// not hold its colour table or rows, or the block cannot be allocated.
block *zfetchbmp(const char *filename, uint8_t *p);
// Writes the block as an 8-bit picture with the 256 palette colours multiplied by 4: 0, or 1
// when the file cannot be created.
int zstorebmp(const char *filename, const block *b, const uint8_t *p);
// One byte per pixel from a row: 0 or 1 (leftmost pixel in the top bit), 0-15 (high nibble
// first), or the grey level of blue, green, red triples.
void zexpandbmp1(uint8_t *destination, const uint8_t *row, int width);
void zexpandbmp4(uint8_t *destination, const uint8_t *row, int width);
void zgreybmp24(uint8_t *destination, const uint8_t *row, int width);
// Copies one row of the width of the last header read to pixels + y x width.
void zcopybmpline(uint8_t *pixels, const uint8_t *row, int y);
