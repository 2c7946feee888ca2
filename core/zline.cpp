// The clipped line and the clipped horizontal span.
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
    walk_line(from_x, from_y, to_x, to_y, false, [](uint8_t *address, int x, int y) {
        if (x >= zclipleft && x <= zclipright && y >= zcliptop && y <= zclipbottom)
            *address = zcolor;
    });
}

void zstrokespan(int x1, int x2, int y) {
    int left = x1 < x2 ? x1 : x2;
    int right = x1 < x2 ? x2 : x1;
    if (left < zclipleft) left = zclipleft;
    if (right > zclipright) right = zclipright;
    if (right - left + 1 > 0)
        std::memset(target_address(left, y), zcolor, static_cast<size_t>(right - left + 1));
}
