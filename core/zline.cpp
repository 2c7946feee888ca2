// The clipped line and the clipped horizontal span.
#include <algorithm>
#include <cstring>

#include "zbk.h"
#include "zinternal.h"

ZBK_MODULE(zline);

namespace {

bool inside_clip_rows(int16_t y) {
    return y >= zcliptop && y <= zclipbottom;
}
bool inside_clip_columns(int16_t x) {
    return x >= zclipleft && x <= zclipright;
}

void stroke_clipped_column(int16_t x, int16_t y1, int16_t y2) {
    int top = y1 < y2 ? y1 : y2;
    int bottom = y1 < y2 ? y2 : y1;
    if (top < zcliptop) top = zcliptop;
    if (bottom > zclipbottom) bottom = zclipbottom;
    uint8_t *address = target_address(x, top);
    for (int row = top; row <= bottom; ++row, address += ztargetwidth) *address = zcolor;
}

// The step offsets j >= 0 at which start + step x j lies in low..high: first..last, empty when
// first > last.
void offsets_inside(int start, int step, int low, int high, int64_t &first, int64_t &last) {
    first = step > 0 ? low - start : start - high;
    last = step > 0 ? high - start : start - low;
}

// The Bresenham line of neither one row nor one column. Pixel k (from 0) lies k steps along the
// major axis and floor(k x minor / major) along the minor one, so the line is inside the clip
// rectangle on one run of k, found before drawing; the run is then drawn without tests.
void stroke_clipped_slant(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const int x_step = x2 < x1 ? -1 : 1, y_step = y2 < y1 ? -1 : 1;
    const int dx = x2 < x1 ? x1 - x2 : x2 - x1, dy = y2 < y1 ? y1 - y2 : y2 - y1;
    const bool x_major = dx > dy;
    const int major = x_major ? dx : dy, minor = x_major ? dy : dx;
    int64_t first_x, last_x, first_y, last_y;
    offsets_inside(x1, x_step, zclipleft, zclipright, first_x, last_x);
    offsets_inside(y1, y_step, zcliptop, zclipbottom, first_y, last_y);
    int64_t first = std::max<int64_t>(0, x_major ? first_x : first_y);
    int64_t last = std::min<int64_t>(major, x_major ? last_x : last_y);
    const int64_t minor_first = std::max<int64_t>(0, x_major ? first_y : first_x);
    const int64_t minor_last = x_major ? last_y : last_x;
    if (minor_last < minor_first) return;
    // floor(k x minor / major) >= minor_first from this k on, <= minor_last up to that one.
    // (The divisions are slow, and a line that starts inside and whose minor axis ends inside
    // needs none.)
    if (minor_first > 0) first = std::max(first, (minor_first * major + minor - 1) / minor);
    if (minor_last < minor) last = std::min(last, ((minor_last + 1) * major - 1) / minor);
    if (first > last) return;
    const int64_t minor_offset = first > 0 ? first * minor / major : 0;
    int error = first > 0 ? static_cast<int>(first * minor % major) : 0;
    const int x = static_cast<int>(x1 + x_step * (x_major ? first : minor_offset));
    const int y = static_cast<int>(y1 + y_step * (x_major ? minor_offset : first));
    const uint8_t colour = zcolor;
    const int pitch = ztargetwidth;
    const int major_step = x_major ? x_step : y_step * pitch;
    const int minor_step = x_major ? y_step * pitch : x_step;
    uint8_t *address = target_address(x, y);
    // The minor step is chosen by a select rather than a branch (on a slanted line it comes at
    // intervals a branch predictor cannot follow), and both candidates for the next error are
    // worked out from the last one, so that each pixel adds little to the chain of errors.
    const int minor_less_major = minor - major;
    for (int64_t count = last - first + 1; count > 0; --count) {
        *address = colour;
        const int stepped = error + minor_less_major;
        const bool carry = stepped >= 0;
        error = carry ? stepped : error + minor;
        address += carry ? major_step + minor_step : major_step;
    }
}

} // namespace

void zstrokeline(int x1, int y1, int x2, int y2) {
    const int16_t from_x = as_int16(x1), from_y = as_int16(y1);
    const int16_t to_x = as_int16(x2), to_y = as_int16(y2);
    if (from_y == to_y) {
        if (inside_clip_rows(from_y)) zstrokespan(from_x, to_x, from_y);
        return;
    }
    if (from_x == to_x) {
        if (inside_clip_columns(from_x)) stroke_clipped_column(from_x, from_y, to_y);
        return;
    }
    stroke_clipped_slant(from_x, from_y, to_x, to_y);
}

void zstrokespan(int x1, int x2, int y) {
    span_stroker{}(x1, x2, y);
}
