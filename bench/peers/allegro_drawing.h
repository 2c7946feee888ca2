// Allegro 4 drawing on 8-bit memory bitmaps, the peer of the toolkit's blocks, lines, text and
// sprites in the same benchmark runs. Kept in a unit of its own: Allegro's header declares names
// (font, palette) that the toolkit's use too.
#pragma once

struct allegro_surface; // an 8-bit memory bitmap

// Starts Allegro with no system driver (once) and makes a bitmap of the size whose pixels are
// 1 + (x + y) mod 255, with every `hole`-th pixel of a row 0 when hole is above 0; null when
// Allegro cannot start or the memory runs out.
allegro_surface *make_allegro_surface(int width, int height, int hole = 0);
void free_allegro_surface(allegro_surface *surface);

void allegro_fill(allegro_surface *surface, int colour);
// The whole source with its top-left at (x, y), clipped to the destination.
void allegro_blit(const allegro_surface *source, allegro_surface *destination, int x, int y);
// The rectangle of the source at (source_x, source_y), of width x height, to (x, y).
void allegro_blit_area(const allegro_surface *source, allegro_surface *destination, int source_x,
                       int source_y, int x, int y, int width, int height);
// The whole source at (x, y) with colour 0 transparent, clipped to the destination.
void allegro_draw_sprite(const allegro_surface *sprite, allegro_surface *destination, int x, int y);
void allegro_line(allegro_surface *surface, int x1, int y1, int x2, int y2, int colour);
// Text in Allegro's built-in 8x8 font, ink on paper.
void allegro_text(allegro_surface *surface, const char *text, int x, int y, int ink, int paper);
