// Text in graphics modes: the text state, characters from the ROM font or a loaded font, strings
// with an advancing position, and the blinking bar cursor.
#include <algorithm>
#include <array>
#include <cstring>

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

// Each glyph byte as eight pixel masks, leftmost (bit 7) first: FFh for a set bit, 0 for a clear.
constexpr std::array<std::array<uint8_t, 8>, 256> glyph_masks = [] {
    std::array<std::array<uint8_t, 8>, 256> masks{};
    for (int bits = 0; bits < 256; ++bits)
        for (int column = 0; column < 8; ++column)
            masks[bits][column] = bits & (0x80 >> column) ? 0xFF : 0;
    return masks;
}();

// The text state as one string draws with it, read once: ink and paper in all eight bytes,
// which pixels the mode writes, and the ROM font's table. The drawing routines take it by value,
// so that the pixel stores cannot be taken to change it.
struct text_style {
    uint64_t ink, paper;
    bool writes_ink, writes_paper;
    const uint8_t *rom_font;
};

text_style current_style() {
    const uint64_t every_byte = 0x0101010101010101u;
    return {every_byte * static_cast<uint8_t>(ztextink),
            every_byte * static_cast<uint8_t>(ztextpaper), ztextmode != 1, ztextmode != 0,
            linear(rom_font_address)};
}

// Applies the pixel rule (ink on set bits unless the mode is 1, paper on clear bits unless it is
// 0) to columns from..to-1 of the eight that the glyph byte covers from `pixel` on.
[[gnu::always_inline]] inline void draw_glyph_byte(uint8_t *pixel, uint8_t bits, int from, int to,
                                                   const text_style &style) {
    uint64_t ink_mask;
    memcpy(&ink_mask, glyph_masks[bits].data(), 8);
    const uint64_t written =
        (style.writes_ink ? ink_mask : 0) | (style.writes_paper ? ~ink_mask : 0);
    const uint64_t colours = (style.ink & ink_mask) | (style.paper & ~ink_mask);
    if (from == 0 && to == 8 && style.writes_ink && style.writes_paper) {
        memcpy(pixel, &colours, 8);
        return;
    }
    if (from == 0 && to == 8) {
        uint64_t under;
        memcpy(&under, pixel, 8);
        const uint64_t mixed = (colours & written) | (under & ~written);
        memcpy(pixel, &mixed, 8);
        return;
    }
    uint8_t colour_bytes[8], written_bytes[8];
    memcpy(colour_bytes, &colours, 8);
    memcpy(written_bytes, &written, 8);
    for (int column = from; column < to; ++column)
        if (written_bytes[column]) pixel[column] = colour_bytes[column];
}

int print_rom_char(int code, int x, int y, const text_style style) {
    if (code < 0 || code > 255) return 0;
    if (ztextgrid == 1) {
        x *= 8;
        y *= 8;
    }
    const rom_glyph_clip clip = clip_rom_glyph(x, y);
    if (clip.last_column < 0 || clip.last_row < 0) return 8;
    const uint8_t *glyph = style.rom_font + code * 8;
    const int pitch = ztargetwidth;
    uint8_t *pixel = target_address(clip.x, clip.y);
    for (int i = 0; i <= clip.last_row; ++i, pixel += pitch) {
        const uint8_t bits = static_cast<uint8_t>(glyph[clip.skip + i] << clip.shift);
        draw_glyph_byte(pixel, bits, 0, clip.last_column + 1, style);
    }
    return 8;
}

int print_font_char(int code, int x, int y, const font *f, const text_style style) {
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
    const int pitch = ztargetwidth;
    uint8_t *pixel = target_address(x, y);
    for (int row = 0; row < rows; ++row, source += row_bytes, pixel += pitch) {
        for (int byte = 0; byte < row_bytes; ++byte) {
            const int from = std::max(first_column - 8 * byte, 0);
            const int to = std::min(columns - 8 * byte, 8);
            if (from < to) draw_glyph_byte(pixel + 8 * byte, source[byte], from, to, style);
        }
    }
    return glyph.width;
}

int print_char(int code, int x, int y, const font *f, const text_style &style) {
    return f ? print_font_char(code, x, y, f, style) : print_rom_char(code, x, y, style);
}

} // namespace

int zprintchar(int code, int x, int y, const font *f) {
    return print_char(as_int16(code), as_int16(x), as_int16(y), f, current_style());
}

int zprinttext(int x, int y, const font *f, const char *text) {
    const int16_t px = as_int16(x), py = as_int16(y);
    ztextx = px;
    const bool in_cells = !f && ztextgrid == 1;
    const text_style style = current_style();
    int count = 0;
    for (; text[count]; ++count) {
        const int code = static_cast<unsigned char>(text[count]);
        if (in_cells) {
            print_char(code, as_int16(px - 1 + count), py, f, style);
        } else {
            ztextx = static_cast<int16_t>(ztextx + print_char(code, ztextx, py, f, style));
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
