// Saves an RGB picture (3 bytes a pixel, rows top to bottom) as an 8-bit RGB PNG file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace frontend {

// False when the file cannot be written or `rgb` does not hold width x height pixels.
bool write_png(const std::string &path, int width, int height, std::span<const uint8_t> rgb);

} // namespace frontend
