// Font files (.zfn): loaded whole into one buffer, after checking that every offset lies inside.
#include <cstdio>
#include <cstdlib>

#include "zbk.h"
#include "zinternal.h"

ZBK_MODULE(zloadfon);

namespace {

// True when the glyph table and every glyph of codes 0-127 lie inside the loaded bytes, so that
// drawing and measuring never read past the buffer.
bool font_fits(const uint8_t *bytes, long length) {
    if (length < 17) return false;
    const long table = uint16_at(bytes + 15);
    if (table + 2 * 128 > length) return false;
    for (int code = 0; code < 128; ++code) {
        const long glyph = uint16_at(bytes + table + 2 * code);
        if (glyph + 4 > length) return false;
        const zglyph g = zfontglyph(reinterpret_cast<const font *>(bytes), code);
        if (g.width < 0 || g.height < 0) return false;
        if (glyph + 4 + long(g.height) * zglyphrowbytes(g.width) > length) return false;
    }
    return true;
}

} // namespace

zglyph zfontglyph(const font *f, int code) {
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(f);
    const uint8_t *glyph = bytes + uint16_at(bytes + uint16_at(bytes + 15) + 2 * code);
    return {int16_at(glyph), int16_at(glyph + 2), glyph + 4};
}

font *zfetchfont(const char *filename) {
    if (!zlibopenfile(filename)) return nullptr;
    const long length = zlibdatalength();
    uint8_t *bytes = length >= 0 ? static_cast<uint8_t *>(malloc(size_t(length) + 1)) : nullptr;
    if (!bytes) {
        fclose(zlibfile);
        return nullptr;
    }
    if (fread(bytes, 1, size_t(length), zlibfile) != size_t(length)) {
        zfatal(false, "Read Failed.\n");
    }
    fclose(zlibfile);
    if (!font_fits(bytes, length)) {
        free(bytes);
        return nullptr;
    }
    return reinterpret_cast<font *>(bytes);
}

void zdiscardfont(font *f) {
    free(f);
}
