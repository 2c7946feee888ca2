// Allegro 4's blit between two 8-bit memory bitmaps, the peer of the banked block copy. Kept in
// a unit of its own: Allegro's header declares names (font, palette) that the toolkit's use too.
#pragma once

struct allegro_bitmaps;

// Starts Allegro with no system driver and makes two 8-bit memory bitmaps of the size; null
// when Allegro cannot start or the memory runs out.
allegro_bitmaps *make_allegro_bitmaps(int width, int height);
void blit_allegro_bitmaps(allegro_bitmaps *bitmaps); // the whole source onto the destination
void free_allegro_bitmaps(allegro_bitmaps *bitmaps);
