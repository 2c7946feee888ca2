// The scrolling engine: tile maps, windows and map objects.
#pragma once

#include <cstdint>

#include "zcore.h"

// Up to fifty slots, numbered 0-49 and never range-checked, each joining one tile map to one
// window (an off-screen buffer a whole number of tiles wide and high). A slot's state is held
// field by field in the parallel arrays below; programs read some of them directly but never
// write them.

// The object record of map files and of the programs' object arrays: 7 bytes, packed.
struct [[gnu::packed]] mapobject {
    uint8_t flags; // 0: unused; two objects hit only when their flags share a bit
    int16_t x;     // world position of the top-left pixel
    int16_t y;
    int16_t image; // image number in the table given when the object is drawn or tested
};
static_assert(sizeof(mapobject) == 7);

constexpr int zslotcount = 50;
extern block *zslotbuffer[zslotcount]; // the window's buffer, its own or its parent's; null: closed
extern int16_t *zslotgrid[zslotcount]; // map columns x map rows tile numbers, top row first
extern block *const *zslottiles[zslotcount]; // the window's tile images by tile number 0-255
extern int16_t zslotmode[zslotcount];   // 0 opaque into its own buffer, 1 overlay into its parent's
extern int16_t zslotworldx[zslotcount]; // world pixel at the window's top-left corner
extern int16_t zslotworldy[zslotcount];
extern int16_t zslotcols[zslotcount]; // window size in tiles
extern int16_t zslotrows[zslotcount];
extern int16_t zslotmapcols[zslotcount]; // map size in tiles
extern int16_t zslotmaprows[zslotcount];
extern int16_t zslotlimitx[zslotcount]; // a pan keeps the world position at or below limit - 1
extern int16_t zslotlimity[zslotcount];
extern int16_t zslottilewidth[zslotcount]; // tile size in pixels
extern int16_t zslottileheight[zslotcount];
extern int16_t zslotmaxx[zslotcount]; // the window's last pixel column and row
extern int16_t zslotmaxy[zslotcount];
extern int32_t holetile; // tile number that overlays leave undrawn (used as int16)

// The capacity of an object array or an image table that a caller does not give.
constexpr int zunknowncount = -1;

// Map files (.zmp). The window must be open before its map is fetched or shared: the scroll
// limits come from the window's size at that moment.
// Reads a map file (or library entry) into the slot, its 256-word table into `table` and its
// object records into `objects`, at most `object_capacity` of them: records past it are not
// stored. Without a capacity (zunknowncount) the array must hold the file's count. Gives the new
// grid, which the program releases with zdropmap, or null when the file cannot be opened or the
// grid's memory cannot be had (the slot is then unchanged). A wrong magic, a grid the file does
// not hold whole, or a grid too large for the format ends the program with a message.
int16_t *zfetchmap(int slot, const char *filename, int16_t *table, mapobject *objects,
                   int object_capacity = zunknowncount);
// Writes the slot's map size, `grid`, the table and the first `count` objects as a map file.
void zstoremap(int slot, const char *filename, const int16_t *grid, const int16_t *table,
               const mapobject *objects, int count);
void zdropmap(int16_t *grid);
// The destination shows the source's grid; its limits follow its own window.
void zsharemap(int source, int destination);
int16_t zreadtile(int slot, int x, int y); // the tile under world pixel (x, y); -1 off the map
void zwritetile(int slot, int x, int y, int tile); // nothing off the map
// The colour at world pixel (x, y); 0 off the map (or left of or above it), on a missing tile
// image, or where the tile image is smaller than a tile.
uint8_t zreadmappixel(int slot, int x, int y);
void zsethole(int tile);

// Windows. A window never draws to the screen: the program copies zslotbuffer[slot].
// `tile_count` is the number of entries the tile table holds (at most 256 are used): a tile
// number not below it has no image, as a null entry. Without it the table holds 256.
void zopenwindow(int slot, int mode, int parent, int columns, int rows, block *const *tiles,
                 int tile_count = zunknowncount);
void zclosewindow(int slot);                      // also makes the screen the drawing target
void zplacewindow(int slot, int column, int row); // no clamp, no redraw
// Moves the window, keeps it on the map and redraws its tiles; the drawing target and the clip
// rectangle are kept.
void zpanwindow(int slot, int dx, int dy);
// Draws objects first..last that lie in view, colour 0 transparent, into the slot's buffer. With
// `image_count`, the entries the image table holds, an object whose image number is not below it
// counts as one with a missing image (not drawn); without it the table must hold every number.
void zpaintobjects(int slot, int first, int last, block *const *images, const mapobject *objects,
                   int image_count = zunknowncount);
// 1 when object a of `objects_a` and object b of `objects_b` share a flag bit and their image
// rectangles overlap or touch; 0 also when either image is missing. With the image tables' entry
// counts, an image number not below its table's count counts as a missing image.
int ztestobjecthit(int a, const mapobject *objects_a, block *const *images_a, int b,
                   const mapobject *objects_b, block *const *images_b,
                   int image_count_a = zunknowncount, int image_count_b = zunknowncount);
// 1 when world point (x, y) lies strictly inside the view widened by margin on every side.
int ztestnearwindow(int slot, int x, int y, int margin);
int16_t zconvertx(int slot, int x); // window coordinates of a world point
int16_t zconverty(int slot, int y);
