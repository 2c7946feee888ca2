// Rectangle outlines and filled boxes.
#include <cstring>
#include <utility>

#include "zbk.h"
#include "zinternal.h"

// Draws rectangles in zcolor: the outline as four clipped lines, the filled box by ordering its
// corners, cutting it to the clip rectangle and setting each remaining row with one memset.
ZBK_MODULE(zbox);

void zstrokerect(int x1, int y1, int x2, int y2) {
    zstrokeline(x1, y1, x2, y1);
    zstrokeline(x2, y2, x1, y2);
    zstrokeline(x1, y1, x1, y2);
    zstrokeline(x2, y1, x2, y2);
}

void zfillbox(int x1, int y1, int x2, int y2) {
    int left = as_int16(x1), top = as_int16(y1), right = as_int16(x2), bottom = as_int16(y2);
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (top > zclipbottom || bottom < zcliptop || left > zclipright || right < zclipleft) return;
    if (bottom > zclipbottom) bottom = zclipbottom;
    if (right > zclipright) right = zclipright;
    if (top < zcliptop) top = zcliptop;
    if (left < zclipleft) left = zclipleft;
    const int length = right - left + 1;
    // An inverted clip rectangle can make the length negative, which memset would take as a huge
    // size: clip columns 100 to 50 turn a box from 0 to 319 into 50 - 100 + 1 = -49.
    if (length < 1) return;
    uint8_t *row = target_address(left, top);
    for (int y = top; y <= bottom; ++y, row += ztargetwidth)
        std::memset(row, zcolor, static_cast<size_t>(length));
}
