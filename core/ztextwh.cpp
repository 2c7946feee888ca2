// Text measurement: the width and height a text takes in the ROM font or a loaded font.
#include <algorithm>

#include "zbk.h"

ZBK_MODULE(ztextwh);

int zmeasuretextwidth(const char *text, const font *f) {
    int width = 0;
    for (const char *c = text; *c; ++c) {
        const int code = static_cast<unsigned char>(*c);
        width += !f ? 8 : code < 128 ? zfontglyph(f, code).width : 0;
    }
    return width;
}

int16_t zmeasuretextheight(const char *text, const font *f) {
    if (!f) return 8;
    int16_t height = 0;
    for (const char *c = text; *c; ++c) {
        const int code = static_cast<unsigned char>(*c);
        if (code < 128) height = std::max(height, zfontglyph(f, code).height);
    }
    return height;
}
