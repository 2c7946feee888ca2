// The screen state every drawing routine reads, and the whole-target fill.
#include <cstring>

#include "zbk.h"

ZBK_MODULE(zbk5);

uint8_t *ztargetbits = nullptr;
int16_t ztargetwidth = 0;
int16_t ztargetheight = 0;
int16_t zvideomode = 0;
int32_t zbankbytes = 0;
int16_t (*zbankhook)(int bank) = nullptr;
int16_t zscreenwidth = 0;
int16_t zscreenheight = 0;
uint8_t zcolor = 0;

void zfilltarget(uint8_t colour) {
    const int32_t bytes = static_cast<int32_t>(ztargetwidth) * ztargetheight;
    if (bytes > 0) std::memset(ztargetbits, colour, static_cast<size_t>(bytes));
}
