// The fast line, clipped only where that costs nothing, and the dashed line.
#include "zbk.h"
#include "zinternal.h"

// Hands a line to the clipped zstrokeline where a cheap test allows it, and otherwise steps
// through it with walk_line, which checks no bounds, so callers must keep both ends on the target.
ZBK_MODULE(nline);

void zquickline(int x1, int y1, int x2, int y2) {
    const int16_t from_x = as_int16(x1), from_y = as_int16(y1);
    const int16_t to_x = as_int16(x2), to_y = as_int16(y2);
    const bool horizontal_on_clip_row =
        from_y == to_y && from_y >= zcliptop && from_y <= zclipbottom;
    const bool vertical_in_clip_column =
        from_x == to_x && from_y != to_y && from_x >= zclipleft && from_x <= zclipright;
    if (horizontal_on_clip_row || vertical_in_clip_column) {
        zstrokeline(from_x, from_y, to_x, to_y);
        return;
    }
    walk_line(from_x, from_y, to_x, to_y,
              [colour = zcolor](uint8_t *address) { *address = colour; });
}

// Bits are taken from the lowest up, counted from (x1, y1): 0x00ff draws pixels 0 to 7, skips 8 to
// 15 and repeats from 16.
void zdashline(int x1, int y1, int x2, int y2, uint16_t pattern) {
    unsigned pixel_index = 0;
    walk_line(as_int16(x1), as_int16(y1), as_int16(x2), as_int16(y2), [&](uint8_t *address) {
        if (pattern >> (pixel_index++ % 16) & 1) *address = zcolor;
    });
}
