/*
 * Fills flat and Gouraud-shaded polygons in one shared bitmap, which every entry point reaches
 * through screen_bitmap(), so whichever is called first starts Allegro.
 */
#include "allegro_polygons.h"

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>

#include <cerrno>
#include <cstdlib>

namespace {

BITMAP *screen_bitmap() {
    static BITMAP *const bitmap = [] {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        set_color_depth(8);
        return create_bitmap_ex(8, 320, 200);
    }();
    return bitmap;
}

} // namespace

uint8_t *allegro_bitmap() {
    return screen_bitmap()->line[0];
}

void allegro_polygon(const peer_point *points, int count, int colour) {
    // Holds x, y pairs for at most 32 points; count must not exceed that.
    int xy[64];
    for (int i = 0; i < count; ++i) xy[2 * i] = points[i].x, xy[2 * i + 1] = points[i].y;
    polygon(screen_bitmap(), count, xy, colour);
}

void allegro_gouraud_triangle(const peer_point (&points)[3]) {
    // Coordinates become 16.16 fixed point; depth and texture coordinates stay 0 because
    // POLYTYPE_GCOL interpolates only the colour.
    V3D v[3];
    for (int i = 0; i < 3; ++i)
        v[i] = {itofix(points[i].x), itofix(points[i].y), 0, 0, 0, points[i].colour};
    triangle3d(screen_bitmap(), POLYTYPE_GCOL, nullptr, &v[0], &v[1], &v[2]);
}
