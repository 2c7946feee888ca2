// The pictures of the platform game's data files (munchmap.spr, munchkin.spr): 16x16 tiles made
// of a backdrop and a piece drawn over it, and the figures and items of the objects. Everything
// is drawn in the master palette.
#pragma once

#include <cstdint>

#include "drawing.h"

constexpr int munch_tile_size = 16;

// What shows behind a tile's piece. The sky changes with the height in the map: band 0 at the
// top is one flat colour, the lower bands grow paler towards the horizon.
enum class backdrop { sky, back_wall, cave, shaft };
constexpr int sky_bands = 8;

// The piece of a tile. Its class in the game follows from it: the pieces up to grate leave the
// tile empty (the figure passes), plank and ledge make a platform, the rest a wall.
enum class tile_piece {
    none,
    cloud, // three tiles wide: parts 0-2 from left to right
    window,
    torch,
    banner,
    tuft,
    trunk,
    foliage, // a tree top of 3x3 tiles: part 3 x row + column
    grate,   // a vent of colours 3 and 7 in exactly equal numbers, the whole tile
    plank,
    ledge,
    brick,
    stone,
    grass_earth,
    earth,
    bedrock,
    crate,
    car,    // the elevator car
    piston, // what stands under a raised car
};

enum class tile_class { empty, platform, wall };
tile_class class_of(tile_piece piece);
// True for pieces that cover the whole tile, so that the backdrop does not matter.
bool covers_tile(tile_piece piece);

// A 16x16 tile: the backdrop (with its sky band), then the piece over it; `part` says which tile
// of a piece larger than one tile.
owned_block draw_tile(backdrop back, int band, tile_piece piece, int part);

// Object images of munchkin.spr by number: the figure 1-9, the creatures 12-19, the items from 20.
constexpr int first_item_image = 20;
constexpr int item_kinds = 5; // coin, gem, heart, key, star
constexpr int last_object_image = first_item_image + item_kinds - 1;
// The image of number n, or null where the file holds none.
owned_block draw_object_image(int number);
