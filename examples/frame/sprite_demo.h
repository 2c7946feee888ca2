// What the sprite demos share: entering graphics with their sprite file and the sprite engine,
// the two colour ramps behind the arrows, and the frame that puts a sprite at the pointer.
#pragma once

#include "zbk.h"

// zstartvga; images 0..last_image of the sprite file into the table and its palette into the
// DAC; the sprite engine started on the cleared screen with sprites 0..last_sprite visited.
void enter_sprite_graphics(uint8_t *colours, const char *sprite_file, block **table, int last_image,
                           int last_sprite);

// Colours 0-199 as lines down the screen's left half and up its right half, drawn with the given
// line routine, then copied into the sprite engine's work and back buffers.
void draw_colour_ramps(void (*line)(int x1, int y1, int x2, int y2));

// One frame of a sprite cursor: the sprite's top-left corner goes to the pointer's position,
// one engine step per display refresh. True when a key is waiting.
bool sprite_cursor_frame(int cursor);
