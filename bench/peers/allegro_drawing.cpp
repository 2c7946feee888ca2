/*
 * Wraps Allegro's drawing calls around a handle that owns one bitmap, so callers never see
 * Allegro's types. A surface has to come from make_allegro_surface, which starts the library
 * first, and each drawing call then passes its arguments straight on.
 */
#include "allegro_drawing.h"

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>

#include <cstdint>
#include <cstdlib>

struct allegro_surface {
    BITMAP *bitmap;
};

allegro_surface *make_allegro_surface(int width, int height, int hole) {
    static const bool started = install_allegro(SYSTEM_NONE, &errno, std::atexit) == 0;
    if (!started) return nullptr;
    // create_bitmap uses the current colour depth, so this must come first for the byte-wise fill
    // below to be right.
    set_color_depth(8);
    BITMAP *bitmap = create_bitmap(width, height);
    if (!bitmap) return nullptr;
    // Outside the holes the values stay within 1 to 255, so a sprite is transparent only where a
    // hole was asked for. With hole 16, columns 0 and 16 are 0, while x = 250, y = 5 wraps to 1.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->line[y][x] = hole > 0 && x % hole == 0 ? 0 : uint8_t(1 + (x + y) % 255);
    return new allegro_surface{bitmap};
}

void free_allegro_surface(allegro_surface *surface) {
    destroy_bitmap(surface->bitmap);
    delete surface;
}

void allegro_fill(allegro_surface *surface, int colour) {
    clear_to_color(surface->bitmap, colour);
}

void allegro_blit(const allegro_surface *source, allegro_surface *destination, int x, int y) {
    blit(source->bitmap, destination->bitmap, 0, 0, x, y, source->bitmap->w, source->bitmap->h);
}

void allegro_blit_area(const allegro_surface *source, allegro_surface *destination, int source_x,
                       int source_y, int x, int y, int width, int height) {
    blit(source->bitmap, destination->bitmap, source_x, source_y, x, y, width, height);
}

void allegro_draw_sprite(const allegro_surface *sprite, allegro_surface *destination, int x,
                         int y) {
    // Allegro takes the destination first here, the reverse of blit.
    draw_sprite(destination->bitmap, sprite->bitmap, x, y);
}

void allegro_line(allegro_surface *surface, int x1, int y1, int x2, int y2, int colour) {
    line(surface->bitmap, x1, y1, x2, y2, colour);
}

// A paper of -1 leaves the background behind the letters untouched.
void allegro_text(allegro_surface *surface, const char *text, int x, int y, int ink, int paper) {
    textout_ex(surface->bitmap, font, text, x, y, ink, paper);
}
