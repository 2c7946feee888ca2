// The benchmark peer: Allegro 4's polygon fills in a 320x200 8-bit memory bitmap (no display,
// SYSTEM_NONE), behind an interface free of Allegro's names, which clash with the toolkit's.
#pragma once

#include <cstdint>

struct peer_point {
    int x, y, colour;
};

// Makes the bitmap (and starts the library) on first use; returns its first pixel.
uint8_t *allegro_bitmap();
// polygon(): a flat polygon of `count` points in the colour.
void allegro_polygon(const peer_point *points, int count, int colour);
// triangle3d() with POLYTYPE_GCOL: colours interpolated between the three points.
void allegro_gouraud_triangle(const peer_point (&points)[3]);
