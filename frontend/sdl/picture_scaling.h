// The picture scaled to its place in the window on the CPU: enlarged by its whole-number factors
// (every pixel repeated), then stretched the rest of the way with linear filtering, sampled as
// a GL texture is (at pixel centres), so that only the rows and columns where two of the mode's
// pixels meet are blended. The renderer then copies the result to the window unscaled: one
// unfiltered draw a frame on every GL driver, which a software GL compiles once and draws
// cheaply.
#pragma once

#include "machine.h"
#include "screen_layout.h"

#include <cstdint>

namespace frontend {

// Writes `picture` (RGB, 3 bytes a pixel) as `scaling` places it, to `pixels` as 32-bit
// 0x00RRGGBB pixels: scaling.picture.width across, scaling.picture.height rows `pitch` bytes
// apart.
void scale_picture_into(const virtual_pc::screen_image &picture, const screen_scaling &scaling,
                        uint32_t *pixels, int pitch);

} // namespace frontend
