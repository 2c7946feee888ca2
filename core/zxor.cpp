// The XOR-filled box: drawing it twice restores the area.
#include <utility>

#include "zbk.h"
#include "zinternal.h"

// Sorts the corners, trims them to the clip rectangle and XORs the value into the bytes left, both
// edges included.
ZBK_MODULE(zxor);

void zxorfillbox(int x1, int y1, int x2, int y2, uint8_t value) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // A box wholly outside the clip ends with x1 > x2 or y1 > y2 and draws nothing.
    if (y2 > zclipbottom) y2 = zclipbottom;
    if (x2 > zclipright) x2 = zclipright;
    if (y1 < zcliptop) y1 = zcliptop;
    if (x1 < zclipleft) x1 = zclipleft;
    uint8_t *row = target_address(x1, y1);
    for (int y = y1; y <= y2; ++y, row += ztargetwidth)
        for (int x = 0; x <= x2 - x1; ++x) row[x] ^= value;
}
