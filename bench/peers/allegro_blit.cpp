/*
 * Times a whole-bitmap copy between a matching pair of bitmaps, which are made, blitted and freed
 * together through one handle.
 */
#include "allegro_blit.h"

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>

#include <cstdlib>

struct allegro_bitmaps {
    BITMAP *source;
    BITMAP *destination;
};

allegro_bitmaps *make_allegro_bitmaps(int width, int height) {
    // The result is kept, so a failed start is not retried by later calls.
    static const bool started = install_allegro(SYSTEM_NONE, &errno, std::atexit) == 0;
    if (!started) return nullptr;
    set_color_depth(8);
    auto *bitmaps = new allegro_bitmaps{create_bitmap(width, height), create_bitmap(width, height)};
    // One bitmap may exist without the other; the free function skips the null one.
    if (!bitmaps->source || !bitmaps->destination) {
        free_allegro_bitmaps(bitmaps);
        return nullptr;
    }
    // The pattern wraps at 256: x = 200, y = 100 stores 44.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmaps->source->line[y][x] = uint8_t(x + y);
    return bitmaps;
}

void blit_allegro_bitmaps(allegro_bitmaps *bitmaps) {
    blit(bitmaps->source, bitmaps->destination, 0, 0, 0, 0, bitmaps->source->w, bitmaps->source->h);
}

void free_allegro_bitmaps(allegro_bitmaps *bitmaps) {
    if (bitmaps->source) destroy_bitmap(bitmaps->source);
    if (bitmaps->destination) destroy_bitmap(bitmaps->destination);
    delete bitmaps;
}
