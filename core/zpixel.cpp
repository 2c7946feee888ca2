// Single pixels of the drawing target.
#include "zbk.h"
#include "zinternal.h"

// Plots with zcolor or reads back one byte; only zplotpixel tests the clip rectangle, so the
// others need coordinates inside the target.
ZBK_MODULE(zpixel);

void zplotpixel(int x, int y) {
    const int16_t column = as_int16(x), row = as_int16(y);
    if (column < zclipleft || column > zclipright || row < zcliptop || row > zclipbottom) return;
    *target_address(column, row) = zcolor;
}

void zplotfast(int x, int y) {
    *target_address(as_int16(x), as_int16(y)) = zcolor;
}

uint8_t zpeekpixel(int x, int y) {
    return *target_address(as_int16(x), as_int16(y));
}
