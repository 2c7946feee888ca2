// The three-colour raised button box.
#include <utility>

#include "zbk.h"

// Builds a button in layers, each painted over the one before: outline, face, shaded edges, lit
// edges. The given corners bound the face, and the outline lies one pixel outside them.
ZBK_MODULE(zbutt);

namespace {

constexpr uint8_t outline_colour = 0;
constexpr uint8_t face_colour = 254;
constexpr uint8_t shade_colour = 255; // right and bottom edges
constexpr uint8_t light_colour = 253; // top and left edges, drawn last

} // namespace

void zembossbox(int x1, int y1, int x2, int y2) {
    int left = as_int16(x1), top = as_int16(y1), right = as_int16(x2), bottom = as_int16(y2);
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    zpickcolor(outline_colour);
    zstrokerect(left - 1, top - 1, right + 1, bottom + 1);
    zpickcolor(face_colour);
    zfillbox(left, top, right, bottom);
    zpickcolor(shade_colour);
    zstrokeline(right, top, right, bottom);
    zstrokeline(right, bottom, left, bottom);
    // The lit edges overwrite the corners they share with the shaded ones: for (10, 10)-(20, 15)
    // they take (20, 10) and (10, 15), while (20, 15) stays shaded.
    zpickcolor(light_colour);
    zstrokeline(left, top, right, top);
    zstrokeline(left, top, left, bottom);
}
