// The switch of the drawing target between the screen and a block, and the area copy.
#include <cstring>

#include "zbk.h"
#include "zinternal.h"

// Selecting a target sets its size, pixel address and clip rectangle together, so later drawing
// lands in that block or on the screen. The area copy instead takes both surfaces as arguments,
// yet still limits the destination to the current clip rectangle.
ZBK_MODULE(zscreen);

namespace {

// The area copy always addresses the screen as the 320-wide mode 13h array.
constexpr int screen_pitch = 320;

struct surface {
    uint8_t *pixels;
    int pitch;
};

// Null stands for the screen; the const_cast lets one type serve both source and destination.
surface surface_of(const block *b) {
    if (b == nullptr) return {linear(0xA0000), screen_pitch};
    return {const_cast<uint8_t *>(block_pixels(b)), b->width};
}

} // namespace

void zselecttarget(block *b) {
    if (b == nullptr) {
        ztargetwidth = zscreenwidth;
        ztargetheight = zscreenheight;
        ztargetbits = linear(0xA0000);
    } else {
        ztargetwidth = b->width;
        ztargetheight = b->height;
        ztargetbits = block_pixels(b);
    }
    // Edges are inclusive and any earlier clip rectangle is lost: width 320 gives columns 0 to
    // 319.
    zclipleft = 0;
    zcliptop = 0;
    zclipright = as_int16(ztargetwidth - 1);
    zclipbottom = as_int16(ztargetheight - 1);
}

void zselectscreen() {
    zselecttarget(nullptr);
}

void zcopyregion(int x1, int y1, int x2, int y2, const block *source, int x, int y,
                 block *destination) {
    const int16_t left = as_int16(x1) < as_int16(x2) ? as_int16(x1) : as_int16(x2);
    const int16_t top = as_int16(y1) < as_int16(y2) ? as_int16(y1) : as_int16(y2);
    int source_x = left, source_y = top;
    // Both corners count, in either order: x1 = 10, x2 = 4 gives left 4 and 7 columns.
    int columns = (as_int16(x1) < as_int16(x2) ? as_int16(x2) : as_int16(x1)) - left + 1;
    int rows = (as_int16(y1) < as_int16(y2) ? as_int16(y2) : as_int16(y1)) - top + 1;
    int to_x = as_int16(x), to_y = as_int16(y);

    if (to_x + columns > zclipright) columns = zclipright + 1 - to_x;
    if (to_y + rows > zclipbottom + 1) rows = zclipbottom + 1 - to_y;
    // Rows cut at the top are skipped in the source too: to_y = -3 with zcliptop 0 skips three.
    // to_y changes last because the other steps read it.
    if (to_y < zcliptop) source_y += zcliptop - to_y, rows -= zcliptop - to_y, to_y = zcliptop;
    if (to_x < zclipleft)
        source_x += zclipleft - to_x, columns -= zclipleft - to_x, to_x = zclipleft;
    if (rows <= 0 || columns <= 0) return;

    const surface from = surface_of(source);
    const surface to = surface_of(destination);
    const uint8_t *from_row = from.pixels + static_cast<int32_t>(source_y) * from.pitch + source_x;
    uint8_t *to_row = to.pixels + static_cast<int32_t>(to_y) * to.pitch + to_x;
    copy_rows(to_row, to.pitch, from_row, from.pitch, columns, rows);
}
