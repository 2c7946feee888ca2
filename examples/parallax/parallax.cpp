/*
 * Holds the shared state of a two-layer scrolling scene and the steps that change it: balls walk
 * at random over slot 0's map, while the arrow keys move the position asked of slot 1.
 * findlastballs must run after frontlist is filled or changed, since the walk and the saved record
 * count use the limits it finds.
 */
#include "parallax.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "frame.h"

int16_t savedmode;
palette gamepalette;
block *objectimages[parallax_images];
mapobject frontlist[parallax_records];
int16_t *frontgrid;
int16_t lastfrontball, lastbehindball;
int16_t viewx, viewy;

namespace {

constexpr int up_key = 0x48, left_key = 0x4B, right_key = 0x4D, down_key = 0x50;
constexpr int view_step = 8;

void wander(mapobject &ball, int width, int height) {
    // The remainder runs from 0 to 16, so the step lies between -8 and 8.
    ball.x = as_int16(ball.x + rand() % 17 - 8);
    ball.y = as_int16(ball.y + rand() % 17 - 8);
    ball.x = as_int16(std::clamp<int>(ball.x, 0, width));
    ball.y = as_int16(std::clamp<int>(ball.y, 0, height));
}

} // namespace

int16_t last_used_record(const mapobject *list, int first, int last) {
    // For the behind balls 0 means an empty group, and the loop in wanderballs from 100 up to 0
    // then does nothing. For the front balls it can also mean record 0, which is moved either way.
    int16_t found = 0;
    for (int i = first; i <= last; ++i)
        if (list[i].flags != 0) found = as_int16(i);
    return found;
}

void load_objects() {
    zfetchsprites(gamepalette, "paraspr.spr", objectimages, 0, parallax_images - 1);
}

void findlastballs() {
    lastfrontball = last_used_record(frontlist, 0, first_behind_ball - 1);
    lastbehindball = last_used_record(frontlist, first_behind_ball, parallax_records - 1);
}

void wanderballs() {
    const int width = zslotmapcols[0] * zslottilewidth[0];
    const int height = zslotmaprows[0] * zslottileheight[0];
    for (int i = 0; i <= lastfrontball; ++i) wander(frontlist[i], width, height);
    for (int i = first_behind_ball; i <= lastbehindball; ++i) wander(frontlist[i], width, height);
}

void move_view() {
    // Each key is limited on its own, so Left and Right together need not cancel: from 4, Left
    // gives 0 and Right then 8, if the limit allows.
    if (key_down(left_key)) viewx = as_int16(std::max(viewx - view_step, 0));
    if (key_down(right_key)) viewx = as_int16(std::min<int>(viewx + view_step, zslotlimitx[1]));
    if (key_down(up_key)) viewy = as_int16(std::max(viewy - view_step, 0));
    if (key_down(down_key)) viewy = as_int16(std::min<int>(viewy + view_step, zslotlimity[1]));
}

// The front balls' group lies below the behind balls' one; a map without behind balls still
// keeps its front balls.
int front_records_to_keep() {
    // Last records 12 and 130 give 131; without behind balls, 12 and 0 give 13.
    return std::max(lastfrontball, lastbehindball) + 1;
}

bool file_exists(const char *name) {
    FILE *file = fopen(name, "rb");
    if (!file) return false;
    fclose(file);
    return true;
}
