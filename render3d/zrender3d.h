// The 3D polygon renderer: per-row edge tables, flat and Gouraud-shaded convex polygons, sine and
// cosine tables, and the rotation and perspective projection of points.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Edge tables (zinitply)

// One polygon vertex; colour is used only by the shaded fill.
struct polypoint {
    int16_t x;
    int16_t y;
    int16_t colour;
    int16_t spare;
};
static_assert(sizeof(polypoint) == 8);

// The value of an empty table entry.
constexpr int16_t zpolyempty = -16000;

// Per-row tables, zpolyrows entries each: the first and the second x an edge wrote on a row, the
// colours that belong to them, two spare tables, and a row of empties copied over zpolyleft and
// zpolyright before each polygon. The fills walk the rows of the drawing target that the tables
// hold (rows 0 to the smaller of ztargetheight and zpolyrows, less one).
extern int16_t *zpolyleft;
extern int16_t *zpolyright;
extern int16_t *zpolyleftshade;
extern int16_t *zpolyrightshade;
extern int16_t *zpolyspare1;
extern int16_t *zpolyspare2;
extern int16_t *zpolyblank;
extern int16_t zpolyrows;

// Allocates the seven tables for `rows` rows and fills zpolyblank with empties.
void zreservepoly(int rows);
// Releases the tables; afterwards they are null and zpolyrows is 0, so a fill draws nothing.
void zreleasepoly();

// ---------------------------------------------------------------------------------------------
// Flat polygons (zspoly)

// A span routine draws row y from x1 to x2 (either order), like zstrokespan.
using zspanroutine = void (*)(int x1, int x2, int y);

// Walks one edge, 8.8 fixed point, into zpolyleft/zpolyright: every row below its top down to
// and including its bottom; horizontal edges add nothing.
void zwalkedge(int x1, int y1, int x2, int y2);
// Fills a convex polygon of `count` points moved by the offsets, handing each covered row to
// `span` (null: zstrokespan in zcolor).
void zpaintpoly(const polypoint *points, int count, int xoffset, int yoffset, zspanroutine span);
// Outlines the polygon with zstrokeline; the closing line only when open is 0.
void ztracepoly(const polypoint *points, int count, int xoffset, int yoffset, int open);

// ---------------------------------------------------------------------------------------------
// Gouraud-shaded polygons (zgpoly)

// One row from (x1, colour1) to (x2, colour2), colours stepped in 8.8 fixed point and clipped to
// the clip columns; the row itself is not checked.
void zshadespan(int x1, int x2, int y, int colour1, int colour2);
// Walks one edge into the x and shade tables.
void zwalkshadeedge(int x1, int y1, int colour1, int x2, int y2, int colour2);
// Fills a convex polygon whose colour runs between the colours of its points.
void zshadepoly(const polypoint *points, int count, int xoffset, int yoffset);

// ---------------------------------------------------------------------------------------------
// Rotation and perspective projection (zbk3d)

struct point3d {
    int16_t x;
    int16_t y;
    int16_t z;
    int16_t colour;
    int16_t extra;
};
static_assert(sizeof(point3d) == 10);

// A projected point: target column and row, the depth along the view axis (larger is farther),
// and the colour and extra word of its point3d.
struct screenpoint {
    int16_t sx;
    int16_t sy;
    int16_t depth;
    int16_t colour;
    int16_t extra;
};
static_assert(sizeof(screenpoint) == 10);

// Sine and cosine of each whole degree, x 16384.
extern int32_t zsintable[360];
extern int32_t zcostable[360];
// Subtracted from the rotated point: the object's position.
extern int16_t zobjectx, zobjecty, zobjectz;
// Added to the rotated point: the viewer (zeyez is its distance, 700 at start).
extern int16_t zeyex, zeyey, zeyez;

// Fills the sine and cosine tables; once before any projection.
void zmaketrig();
// Takes the cosine and sine of three angles in degrees for the projection; an angle outside
// 0-359 is taken modulo 360.
void zchooseangles(int a1, int a2, int a3);
// Rotates `count` points about the z, y and x axes by the chosen angles, moves them by the
// object and eye positions and projects them about the centre of the drawing target. A depth of
// 0 or -1 (the viewer's own plane) is projected as a depth of 1.
void zprojectpoints(const point3d *source, screenpoint *destination, int count);
