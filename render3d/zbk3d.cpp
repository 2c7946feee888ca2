// Sine and cosine tables in whole degrees, the choice of three rotation angles, and the rotation
// and perspective projection of points about the centre of the drawing target.
#include <cmath>

#include "zbk.h"

ZBK_MODULE(zbk3d);

int32_t zsintable[360];
int32_t zcostable[360];
int16_t zobjectx = 0, zobjecty = 0, zobjectz = 0;
int16_t zeyex = 0, zeyey = 0;
int16_t zeyez = 700;

namespace {

// Cosine and sine table entries of the three chosen angles.
int32_t cos1, sin1, cos2, sin2, cos3, sin3;

int32_t shr14(int32_t value) {
    return value >> 14;
}

// A 32-bit product as the CPU's multiply leaves it: wrapped, never undefined.
int32_t product32(int32_t a, int32_t b) {
    return int32_t(uint32_t(int64_t(a) * b));
}

// Where a point at depth d lands across from the centre, for an offset of v from it.
int16_t perspective(int centre, int16_t v, int32_t factor) {
    return as_int16(centre + v + product32(-v, factor) / 4000);
}

} // namespace

void zmaketrig() {
    // The shortened pi and the single-precision 1/180 are part of the tables' values.
    const long double degree = static_cast<long double>(1.0f / 180.0f);
    const long double pi = static_cast<long double>(3.1415);
    for (int i = 0; i < 360; ++i) {
        const long double angle = i * degree * pi;
        zsintable[i] = int32_t(std::sin(angle) * 16384.0L);
        zcostable[i] = int32_t(std::cos(angle) * 16384.0L);
    }
}

void zchooseangles(int a1, int a2, int a3) {
    // Angles of 0-359 index the tables as they are; any other is taken modulo 360, so that no
    // angle reads outside them.
    const auto degree = [](int angle) { return (as_int16(angle) % 360 + 360) % 360; };
    a1 = degree(a1), a2 = degree(a2), a3 = degree(a3);
    cos1 = zcostable[a1], sin1 = zsintable[a1];
    cos2 = zcostable[a2], sin2 = zsintable[a2];
    cos3 = zcostable[a3], sin3 = zsintable[a3];
}

void zprojectpoints(const point3d *source, screenpoint *destination, int count) {
    const int cx = ztargetwidth >> 1, cy = ztargetheight >> 1;
    for (int i = 0; i < count; ++i) {
        const point3d &p = source[i];
        const int16_t x1 = as_int16(shr14(p.x * cos1 - p.y * sin1));
        const int16_t y1 = as_int16(shr14(p.x * sin1 + p.y * cos1));
        const int32_t x2 = shr14(x1 * cos2 - p.z * sin2);
        const int16_t z2 = as_int16(shr14(x1 * sin2 + p.z * cos2));
        const int32_t y3 = shr14(y1 * cos3 - z2 * sin3);
        const int32_t z3 = shr14(y1 * sin3 + z2 * cos3);
        const int16_t xt = as_int16(x2 + zeyex - zobjectx);
        const int16_t yt = as_int16(y3 + zeyey - zobjecty);
        const int16_t depth = as_int16(z3 - zobjectz + zeyez);
        screenpoint &s = destination[i];
        s.depth = depth;
        s.colour = p.colour;
        s.extra = p.extra;
        // A depth of 0 counts as 1, and so does -1, whose divisor below would be zero.
        const int32_t d = depth == 0 || depth == -1 ? 1 : depth;
        const int32_t factor = ((-400 - d) * 4000) / (-1 - d);
        s.sx = perspective(cx, xt, factor);
        s.sy = perspective(cy, yt, factor);
    }
}
