// The pictures of the maze games' data files (glotile.spr, glospr.spr): 16x16 maze tiles and the
// figures of the chase, drawn in the master palette with its last three entries made the greys
// of the score panel.
#pragma once

#include "drawing.h"

constexpr int maze_tile_size = 16;

// The palette both sprite files carry.
palette_bytes maze_palette();

// Tile numbers of glotile.spr. Walls take 16 numbers, one for each set of wall neighbours.
constexpr int floor_tile = 12; // also what an eaten pellet leaves
constexpr int pellet_tile = 13;
constexpr int power_pellet_tile = 14;
constexpr int door_tile = 15;
constexpr int house_floor_tile = 16;
constexpr int first_wall_tile = 17;
constexpr int last_wall_tile = first_wall_tile + 15;

// Which neighbours of a wall cell are walls too: the wall's edge is drawn on the other sides.
enum wall_side { wall_above = 1, wall_right = 2, wall_below = 4, wall_left = 8 };
owned_block draw_maze_tile(int number); // a wall: first_wall_tile + the sides that are walls

// Image numbers of glospr.spr.
constexpr int first_ghost_image = 21; // four looks, 21-24
constexpr int frightened_image = 25;
constexpr int first_points_image = 27; // 100, 200, 400, 800
constexpr int first_dying_image = 31;  // 31-34
constexpr int cherry_image = 35;       // the decorations
constexpr int left_arrow_image = 36;
constexpr int right_arrow_image = 37;
constexpr int last_figure_image = right_arrow_image;
// The image of number n, or null where the file holds none (0 and 26).
owned_block draw_figure_image(int number);
