// Text in graphics modes: the text state, characters from the ROM font or a loaded font, strings
// with an advancing position, and the blinking bar cursor.
#include <algorithm>

#include "zbk.h"
#include "zinternal.h"

ZBK_MODULE(ztext);

int16_t ztextink = 0;
int16_t ztextpaper = 0;
int16_t ztextmode = 0;
int16_t ztextgrid = 0;
int16_t ztextx = 0;
int16_t ztexty = 0;
int16_t zcursortop = 0;
int16_t zcursorbottom = 0;
int16_t zblinkdelay = 0;

namespace {

constexpr uint32_t rom_font_address = 0xFFA6E;

// Ink on set bits unless the mode is 1, paper on clear bits unless the mode is 0.
void apply_pixel_rule(uint8_t *pixel, bool ink) {
    if (ink) {
        if (ztextmode != 1) *pixel = static_cast<uint8_t>(ztextink);
    } else if (ztextmode != 0) {
        *pixel = static_cast<uint8_t>(ztextpaper);
    }
}

int print_rom_char(int code, int x, int y) {
    if (code < 0 || code > 255) return 0;
    if (ztextgrid == 1) {
        x *= 8;
        y *= 8;
    }
    int last_column = x + 7 > zclipright ? zclipright - x : 7;
    int last_row = y + 7 > zclipbottom ? zclipbottom - y : 7;
    int shift = 0, skip = 0;
    if (x < zclipleft) {
        shift = zclipleft - x;
        last_column -= shift;
        x = zclipleft;
    }
    if (y < zcliptop) {
        skip = zcliptop - y;
        last_row -= skip;
        y = zcliptop;
    }
    if (last_column < 0 || last_row < 0) return 8;
    const uint8_t *glyph = linear(rom_font_address + uint32_t(code) * 8);
    for (int i = 0; i <= last_row; ++i) {
        uint8_t bits = static_cast<uint8_t>(glyph[skip + i] << shift);
        uint8_t *pixel = target_address(x, y + i);
        for (int column = 0; column <= last_column; ++column, bits <<= 1) {
            apply_pixel_rule(pixel + column, bits & 0x80);
        }
    }
    return 8;
}

int print_font_char(int code, int x, int y, const font *f) {
    if (code < 0 || code >= 128) return 0;
    const zglyph glyph = zfontglyph(f, code);
    const int row_bytes = zglyphrowbytes(glyph.width);
    const int columns = x + glyph.width > zclipright ? zclipright - x + 1 : glyph.width;
    int rows = y + glyph.height > zclipbottom ? zclipbottom - y + 1 : glyph.height;
    const uint8_t *source = glyph.rows;
    if (y < zcliptop) {
        source += (zcliptop - y) * row_bytes;
        rows -= zcliptop - y;
        y = zcliptop;
    }
    if (columns < 0 || rows < 0) return glyph.width;
    // The left edge is clipped pixel by pixel.
    const int first_column = std::max(0, zclipleft - x);
    for (int row = 0; row < rows; ++row, source += row_bytes) {
        uint8_t *pixel = target_address(x, y + row);
        for (int k = first_column; k < columns; ++k) {
            apply_pixel_rule(pixel + k, source[k / 8] & (0x80 >> (k % 8)));
        }
    }
    return glyph.width;
}

} // namespace

int zprintchar(int code, int x, int y, const font *f) {
    const int c = as_int16(code), px = as_int16(x), py = as_int16(y);
    return f ? print_font_char(c, px, py, f) : print_rom_char(c, px, py);
}

int zprinttext(int x, int y, const font *f, const char *text) {
    const int16_t px = as_int16(x), py = as_int16(y);
    ztextx = px;
    const bool in_cells = !f && ztextgrid == 1;
    int count = 0;
    for (; text[count]; ++count) {
        const int code = static_cast<unsigned char>(text[count]);
        if (in_cells) {
            zprintchar(code, px - 1 + count, py, f);
        } else {
            ztextx = static_cast<int16_t>(ztextx + zprintchar(code, ztextx, py, f));
        }
    }
    return count;
}

void zchooseink(int colour) {
    ztextink = static_cast<uint8_t>(colour);
}

void zchoosepaper(int colour) {
    ztextpaper = static_cast<uint8_t>(colour);
}

void zchoosetextmode(int mode) {
    ztextmode = as_int16(mode);
}

void zchoosegrid(int flag) {
    ztextgrid = as_int16(flag) != 0 ? 1 : 0;
}

void zshapecursor(int top, int bottom) {
    zcursortop = as_int16(top);
    zcursorbottom = as_int16(bottom);
}

namespace {

// Polls the keyboard zblinkdelay times, at least once, until a key is waiting.
void poll_half_blink() {
    int polls = 0;
    do {
        if (kbhit()) return;
    } while (++polls < zblinkdelay);
}

} // namespace

void zblinkcursor() {
    block *saved = zgrabblock(ztextx, ztexty, ztextx + 8, ztexty + zcursorbottom);
    if (!saved) return; // without the saved area the bar could not be taken away again
    zfillbox(ztextx, ztexty + zcursortop, ztextx + 7, ztexty + zcursorbottom);
    poll_half_blink();
    zpasteblock(ztextx, ztexty, saved, 0);
    poll_half_blink();
    zdiscardblock(saved);
}
