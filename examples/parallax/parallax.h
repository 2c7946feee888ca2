// What the two parallax programs (demo56 and demo69) share: the object images and their palette,
// the near layer's map with its two groups of balls (in front, records 0-99, and behind the near
// layer, records 100-199), the balls' random walk and the view that the arrow keys move.
#pragma once

#include <cstdint>

#include "zbk.h"

constexpr int parallax_records = 200; // object records a map may hold
constexpr int parallax_images = 50;   // object images 0-49 of paraspr.spr
constexpr int first_behind_ball = 100;

extern int16_t savedmode; // the mode the program found, restored at its end
extern palette gamepalette;
extern block *objectimages[parallax_images];
extern mapobject frontlist[parallax_records];
extern int16_t *frontgrid;
extern int16_t lastfrontball, lastbehindball;
extern int16_t viewx, viewy; // the world position the near layer (slot 1) is asked to show

// The highest record of first..last whose flags are not 0; 0 when there is none.
int16_t last_used_record(const mapobject *list, int first, int last);

// Reads object images 0-49 of paraspr.spr with their palette; a missing file leaves them null.
void load_objects();
// The last used records of the two groups of balls in frontlist.
void findlastballs();
// Each ball takes a random step of up to 8 pixels across, then down, and stays on slot 0's map.
void wanderballs();
// Left, Right, Up and Down, in this order, move the view 8 pixels, held between 0 and the near
// layer's scroll limits.
void move_view();
// The number of front-list records a saved map must hold so that both groups of balls are kept.
int front_records_to_keep();

bool file_exists(const char *name);
