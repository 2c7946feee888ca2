// The clip rectangle that every clipped primitive tests against.
#include "zbk.h"

ZBK_MODULE(zclip);

int16_t zclipleft = 0;
int16_t zcliptop = 0;
int16_t zclipright = 319;
int16_t zclipbottom = 199;

void zchooseclip(int left, int top, int right, int bottom) {
    // Each side is limited to the target on its own; an inverted rectangle is kept as given
    // and then clips everything away.
    zclipleft = as_int16(left) < 0 ? 0 : as_int16(left);
    zcliptop = as_int16(top) < 0 ? 0 : as_int16(top);
    zclipright = as_int16(right) >= ztargetwidth ? as_int16(ztargetwidth - 1) : as_int16(right);
    zclipbottom =
        as_int16(bottom) >= ztargetheight ? as_int16(ztargetheight - 1) : as_int16(bottom);
}
