// The sprite engine: sprite records, their scripts and the engine's buffers.
#pragma once

#include <cstdint>

#include "zcore.h"

// One sprite: where it is and what it shows, the rectangle its last output covered, and its
// frame script and x and y paths. Programs read and write the fields directly, so the record is
// packed, its fields in exactly this order (its wider fields are read by value, not bound to
// references). Script tables end with a marker in frameimages or the counts: -1 repeats from
// entry 0, -2 ends the script.
#pragma pack(push, 1)
struct spriterecord {
    uint8_t image; // number in zspriteimages
    int16_t x;     // screen position of the image's top-left pixel
    int16_t y;
    uint8_t state;                          // 0 off, 1 on, 2 leaving: output once more, then off
    int32_t lastx1, lasty1, lastx2, lasty2; // where the last output saw the image (inclusive)
    uint8_t frameson;                       // 1 while the frame script runs
    int16_t frameimages[40];                // image of each entry
    uint8_t framedelays[40];                // steps to wait after showing each entry
    uint8_t frameindex;                     // current entry
    uint8_t framewait;                      // steps still to wait before the next frame change
    uint8_t xpathon;                        // 1 while the x path runs
    int16_t xsteps[15];                     // pixels added to x per move
    int16_t xcounts[15];                    // moves per entry
    uint8_t xdelays[15];                    // steps to wait after each move
    uint8_t xindex;                         // current entry
    int16_t xmoves;                         // moves made in the current entry
    uint8_t xwait;                          // steps still to wait before the next move
    uint8_t ypathon;                        // the y path, moving y, with the same fields
    int16_t ysteps[15];
    int16_t ycounts[15];
    uint8_t ydelays[15];
    uint8_t yindex;
    int16_t ymoves;
    uint8_t ywait;
};
#pragma pack(pop)
static_assert(sizeof(spriterecord) == 305);

extern spriterecord spritetable[100]; // sprite numbers 0-99; other numbers name no sprite
extern int16_t zlastsprite;   // highest sprite number the wipe, the advance and the output visit
extern block **zspriteimages; // the image table that the sprites' image numbers index
extern block *zspriteback;    // the scene without sprites; null while the engine is stopped
extern block *zspritework;    // the scene with the sprites drawn on it; null while stopped

// Sets every sprite off and grabs the two buffers from the whole drawing target, keeping a
// buffer that exists already; zlastsprite becomes 99.
void zstartsprites(block **images);
void zstopsprites(); // every sprite off; both buffers released
void zactivatesprite(int sprite, int x, int y, int image); // on at (x, y); scripts untouched
void zretiresprite(int sprite);                            // an on sprite leaves at the next output
// Copies the back buffer over the last rectangle of every sprite that is on, in the work buffer.
void zwipesprites();
// Steps the scripts count times, draws the sprites that are on into the work buffer (colour 0
// clear) and copies each sprite's changed rectangle to the screen. The drawing target is kept;
// the clip is left as the whole work buffer, as after zwipesprites (held to the drawing target
// where that is smaller).
void zadvancesprites(int count);
int16_t ztouchsprites(int a, int b); // 1 when both are on and their images overlap or touch

// Script texts: tuples "(image,delay)" for frames, "(step,count,delay)" for paths, an R right
// after the last ")" repeating the script. Parsing starts a script afresh but does not run it.
void zscriptframes(int sprite, const char *text);
void zrunframes(int sprite);
void zhaltframes(int sprite); // keeps the entry and the wait, to go on where it stopped
void zscriptpathx(int sprite, const char *text);
void zrunpathx(int sprite);
void zhaltpathx(int sprite);
void zscriptpathy(int sprite, const char *text);
void zrunpathy(int sprite);
void zhaltpathy(int sprite);
