// Sprites drawn as text and sprite files written and checked, shared by the builders of the
// sprite programs' files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "drawing.h"

// One string a row, one letter a pixel; the colour function maps letters to palette indices
// ('.' is usually transparent, 0).
using picture_rows = std::vector<const char *>;
owned_block drawn_image(const picture_rows &rows, uint8_t (*colour_of_letter)(char));

// The mouse arrow of the cursor programs, 16x16, 'X' its outline and 'o' its body: its tip is
// its top-left pixel, so the pointer's position is where it points.
extern const picture_rows arrow_shape;

// True when any pixel of the image is not 0.
bool has_ink(const block *image);

// Writes images 0 to images.size() - 1 (null entries stay empty) with the palette as a sprite
// file and reads it back with the toolkit's reader; throws unless both come back unchanged.
void write_checked_sprite_file(const std::filesystem::path &path, const palette_bytes &colours,
                               const std::vector<owned_block> &images);
