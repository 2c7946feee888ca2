// The SVGA driver: VESA BIOS calls through the DPMI host, mode control and bank switching, and
// the banked primitives, block copies and text of the 256-colour VESA modes.
//
// Pixel (x, y) of the draw page lies at offset (y + zvesapagerow) * XResolution + x of video
// memory, in bank offset / zvesawindowbytes (truncated) at window offset offset - bank *
// zvesawindowbytes. Runs and rows are split where they cross the window's end and the next bank
// is selected there, so a row costs one bank switch at most.
#include <algorithm>
#include <cstring>
#include <utility>

#include "zbk.h"
#include "zinternal.h"

ZBK_MODULE(zbkvesa);

zvbeinfoblock zcontrollerinfo{};
zmodeinfoblock zmodeinfo{};
int32_t zvesawindowbytes = 0;
int16_t zvesabank = 0;
int16_t zvesapagerow = 0;
int16_t zvesadisplaystart[2] = {0, 0};

namespace {

// The DPMI real-mode call structure (function 0300h), in its published 50-byte layout.
struct [[gnu::packed]] realmodecall {
    uint32_t EDI, ESI, EBP, reserved, EBX, EDX, ECX, EAX;
    uint16_t flags, ES, DS, FS, GS, IP, CS, SP, SS;
};
static_assert(sizeof(realmodecall) == 50);

realmodecall call{};

// A conventional-memory transfer buffer: its real-mode segment and protected-mode selector.
struct transferbuffer {
    int16_t segment = 0;
    int16_t selector = 0;
};
transferbuffer controllerbuffer, modebuffer;

constexpr uint16_t vbe_success = 0x004F;
constexpr uint16_t buffer_paragraphs = 32;
constexpr size_t info_block_bytes = 256;
constexpr int16_t bank_after_mode_set = 200;
constexpr uint32_t block_window_address = 0xA0000;
constexpr uint32_t rom_font_address = 0xFFA6E;

bool bios_succeeded() {
    return (call.EAX & 0xFFFF) == vbe_success;
}

void make_sure_buffers_exist() {
    if (controllerbuffer.selector == 0) zgetdosbuffers();
}

uint8_t *buffer_at(int16_t segment) {
    return linear(uint32_t(uint16_t(segment)) * 16);
}

uint32_t sign_extended(int16_t value) {
    return static_cast<uint32_t>(static_cast<int32_t>(value));
}

// ---------------------------------------------------------------------------------------------
// Addressing

struct window_position {
    int32_t bank;
    int32_t offset; // within the window
};

int32_t pitch() {
    return zmodeinfo.XResolution;
}

// A mode without a window size (one offered only with a linear frame buffer) cannot be drawn in
// through the window: the banked routines then draw nothing.
bool window_known() {
    return zvesawindowbytes > 0;
}

// Where virtual-screen pixel (x, row) lies, the offset computed in 32 bits.
window_position locate(int32_t x, int32_t row) {
    const auto offset = static_cast<int32_t>(int64_t(row) * pitch() + x);
    const int32_t bank = offset / zvesawindowbytes;
    return {bank, offset - bank * zvesawindowbytes};
}

window_position select_position(int32_t x, int32_t row) {
    const window_position at = locate(x, row);
    zselectbank(at.bank);
    return at;
}

void next_bank(window_position &at) {
    ++at.bank;
    zselectbank(at.bank);
}

// Moves the window offset by `step` bytes and brings it back into the window once.
void move_within_window(window_position &at, int32_t step) {
    at.offset += step;
    if (at.offset >= zvesawindowbytes) {
        next_bank(at);
        at.offset -= zvesawindowbytes;
    } else if (at.offset < 0) {
        --at.bank;
        zselectbank(at.bank);
        at.offset += zvesawindowbytes;
    }
}

// A run of n bytes at `at`: in one piece when it ends inside the window, else in two with the
// next bank selected between them (even when nothing is left for it). piece(destination, done,
// count) writes `count` bytes of the run from its byte `done` on. `at` ends after the run.
template <typename piece_type>
void write_run(uint8_t *window, window_position &at, int32_t n, piece_type piece) {
    if (at.offset + n < zvesawindowbytes) {
        piece(window + at.offset, 0, n);
        at.offset += n;
        return;
    }
    const int32_t first = zvesawindowbytes - at.offset;
    piece(window + at.offset, 0, first);
    next_bank(at);
    piece(window, first, n - first);
    at.offset = n - first;
}

// One block row of n bytes at `at`; `at` then moves on to the next row. The bank moves on with
// the row whose successor starts beyond the window's end, even when the row itself fits.
template <typename piece_type>
void copy_row(uint8_t *window, window_position &at, int32_t n, piece_type piece) {
    if (at.offset + pitch() < zvesawindowbytes) {
        piece(window + at.offset, 0, n);
        at.offset += pitch();
        return;
    }
    const int32_t first = std::min(zvesawindowbytes - at.offset, n);
    piece(window + at.offset, 0, first);
    next_bank(at);
    if (n > first) piece(window, first, n - first);
    at.offset = at.offset + pitch() - zvesawindowbytes;
}

void fill_piece(uint8_t *destination, int32_t, int32_t count) {
    std::memset(destination, zcolor, size_t(count));
}

void xor_piece(uint8_t *destination, int32_t, int32_t count) {
    for (int32_t i = 0; i < count; ++i) destination[i] ^= zcolor;
}

// The span steps shared by the solid and the XOR span.
template <typename piece_type> void banked_span(int x1, int x2, int y, piece_type piece) {
    if (!window_known()) return;
    int32_t left = as_int16(x1), right = as_int16(x2);
    const int32_t row = as_int16(y) + zvesapagerow;
    if (row < zcliptop || row > zclipbottom) return;
    if (right < left) std::swap(left, right);
    if (left > zclipright || right < zclipleft) return;
    left = std::max<int32_t>(left, zclipleft);
    right = std::min<int32_t>(right, zclipright);
    window_position at = select_position(left, row);
    write_run(ztargetbits, at, right - left + 1, piece);
}

bool inside_clip(int32_t x, int32_t row) {
    return x >= zclipleft && x <= zclipright && row >= zcliptop && row <= zclipbottom;
}

// ---------------------------------------------------------------------------------------------
// Characters

// Ink on set bits unless the text mode is 1, paper on clear bits unless it is 0.
void put_text_pixel(uint8_t *pixel, bool ink) {
    if (ink) {
        if (ztextmode != 1) *pixel = static_cast<uint8_t>(ztextink);
    } else if (ztextmode != 0) {
        *pixel = static_cast<uint8_t>(ztextpaper);
    }
}

// Draws `rows` x `columns` glyph pixels with their top-left at (x, row), with one running write
// position that moves a byte per column, drawn or not; columns before `first_column` are
// stepped over. ink(r, c) tells whether glyph pixel (r, c) is set.
template <typename ink_type>
void draw_glyph(int32_t x, int32_t row, int32_t rows, int32_t columns, int32_t first_column,
                ink_type ink) {
    window_position at = select_position(x, row);
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            if (c >= first_column) put_text_pixel(ztargetbits + at.offset, ink(r, c));
            if (++at.offset >= zvesawindowbytes) {
                next_bank(at);
                at.offset = 0;
            }
        }
        at.offset += pitch() - columns;
        if (at.offset >= zvesawindowbytes) {
            next_bank(at);
            at.offset -= zvesawindowbytes;
        }
    }
}

int16_t print_rom_char(int32_t code, int32_t x, int32_t y) {
    constexpr int16_t advance = 8;
    if (ztextgrid == 1) {
        x *= 8;
        y *= 8;
    }
    const rom_glyph_clip clip = clip_rom_glyph(x, y + zvesapagerow);
    if (clip.last_column < 0 || clip.last_row < 0 || !window_known()) return advance;
    const uint8_t *glyph = linear(rom_font_address + uint32_t(code) * 8 + uint32_t(clip.skip));
    draw_glyph(clip.x, clip.y, clip.last_row + 1, clip.last_column + 1, 0,
               [&](int32_t r, int32_t c) { return ((glyph[r] << clip.shift) & (0x80 >> c)) != 0; });
    return advance;
}

int16_t print_font_char(int32_t code, int32_t x, int32_t y, const font *f) {
    if (code >= 128) return 0;
    const zglyph glyph = zfontglyph(f, code);
    const int32_t width = uint16_t(glyph.width), height = uint16_t(glyph.height);
    const int32_t row_bytes = zglyphrowbytes(width);
    y += zvesapagerow;
    const int32_t columns = x + width > zclipright ? zclipright - x + 1 : width;
    int32_t rows = y + height > zclipbottom ? zclipbottom - y + 1 : height;
    const uint8_t *bits = glyph.rows;
    if (y < zcliptop) {
        bits += (zcliptop - y) * row_bytes;
        rows -= zcliptop - y;
        y = zcliptop;
    }
    if (columns < 0 || rows < 0 || !window_known()) return int16_t(width);
    const int32_t first_column = std::max<int32_t>(0, zclipleft - x);
    draw_glyph(x, y, rows, columns, first_column, [&](int32_t r, int32_t c) {
        return (bits[r * row_bytes + c / 8] & (0x80 >> (c % 8))) != 0;
    });
    return int16_t(width);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// VESA BIOS access and mode control

uint32_t zrealtolinear(uint32_t pointer) {
    return ((pointer >> 12) & 0xFFFF0) + (pointer & 0xFFFF);
}

void zgetdosbuffers() {
    for (transferbuffer *buffer : {&controllerbuffer, &modebuffer}) {
        cpu_registers regs;
        regs.eax = 0x0100;
        regs.ebx = buffer_paragraphs;
        call_interrupt(0x31, regs);
        buffer->segment = int16_t(regs.eax & 0xFFFF);
        buffer->selector = int16_t(regs.edx & 0xFFFF);
    }
}

void zcallvideobios() {
    cpu_registers regs;
    regs.eax = 0x0300;
    regs.ebx = 0x10; // BL: the interrupt, BH: 0
    regs.ecx = 0;    // no stack words to copy
    regs.es = data_selector();
    regs.edi = reinterpret_cast<uintptr_t>(&call);
    call_interrupt(0x31, regs);
}

int zdetectvesa() {
    make_sure_buffers_exist();
    uint8_t *buffer = buffer_at(controllerbuffer.segment);
    std::memcpy(buffer, "VBE2", 4); // asks a VBE 2.0 BIOS for the OEM name strings too
    call = {};
    call.EAX = 0x4F00;
    call.ES = uint16_t(controllerbuffer.segment);
    call.EDI = 0;
    zcallvideobios();
    std::memcpy(&zcontrollerinfo, buffer, info_block_bytes);
    // The OEM string, the mode list and the OEM vendor, product and revision strings.
    auto *info = reinterpret_cast<uint8_t *>(&zcontrollerinfo);
    for (size_t at : {0x06, 0x0E, 0x16, 0x1A, 0x1E}) {
        uint32_t pointer;
        std::memcpy(&pointer, info + at, sizeof pointer);
        pointer = zrealtolinear(pointer);
        std::memcpy(info + at, &pointer, sizeof pointer);
    }
    return bios_succeeded() ? 1 : 0;
}

int zhasvesamode(int mode) {
    for (uint32_t address = zcontrollerinfo.VideoModePtr;; address += 2) {
        const uint8_t *entry = linear(address);
        const auto number = static_cast<int16_t>(entry[0] | entry[1] << 8);
        if (number == mode || number == -1) return number == mode ? 1 : 0;
    }
}

int zgetvesamodeinfo(int mode) {
    make_sure_buffers_exist();
    call = {};
    call.EAX = 0x4F01;
    call.ECX = static_cast<uint32_t>(mode);
    call.ES = uint16_t(modebuffer.segment);
    call.EDI = 0;
    zcallvideobios();
    std::memcpy(&zmodeinfo, buffer_at(modebuffer.segment), info_block_bytes);
    zvesawindowbytes = zbankbytes = int32_t(zmodeinfo.WinSize) * 1024;
    return bios_succeeded() ? 1 : 0;
}

int16_t zsetvesamode(int mode) {
    const int16_t number = as_int16(mode);
    zdetectvesa();
    call = {};
    call.EAX = 0x4F02;
    call.EBX = sign_extended(number);
    zcallvideobios();
    if (!bios_succeeded()) return 0;
    zgetvesamodeinfo(number);
    zvesadisplaystart[1] = 0;
    zvesapagerow = 0;
    const int16_t width = int16_t(zmodeinfo.XResolution), height = int16_t(zmodeinfo.YResolution);
    zclipleft = 0;
    zcliptop = 0;
    zclipright = int16_t(width - 1);
    zclipbottom = int16_t(height - 1);
    ztargetwidth = zscreenwidth = width;
    ztargetheight = zscreenheight = height;
    zvideomode = number;
    zbankhook = zselectbank;
    zvesabank = bank_after_mode_set;
    return 1;
}

int16_t zselectbank(int bank) {
    const int16_t number = as_int16(bank);
    if (number == zvesabank) return 1;
    call = {};
    call.EAX = 0x4F05;
    call.EBX = 0; // set the position of window A
    call.EDX = sign_extended(number);
    zcallvideobios();
    zvesabank = number;
    return bios_succeeded() ? 1 : 0;
}

void zsetdrawpage(int row) {
    const int16_t page = as_int16(row);
    zcliptop = int16_t(zcliptop + page - zvesapagerow);
    zclipbottom = int16_t(zclipbottom + page - zvesapagerow);
    zvesapagerow = page;
}

void zsetdisplaystart(int x, int y) {
    call.EAX = 0x4F07;
    call.EBX = 0; // set, without waiting for the retrace
    call.ECX = uint16_t(x);
    call.EDX = uint16_t(y);
    zcallvideobios();
    zvesadisplaystart[0] = int16_t(uint16_t(x));
    zvesadisplaystart[1] = int16_t(uint16_t(y));
}

int16_t zsetvirtualwidth(int pixels) {
    call.EAX = 0x4F06;
    call.EBX = 0; // set the length in pixels
    call.ECX = uint16_t(pixels);
    zcallvideobios();
    if (!bios_succeeded()) return 0;
    const auto granted = uint16_t(call.ECX & 0xFFFF);
    zmodeinfo.XResolution = granted;
    zclipright = int16_t(granted - 1);
    ztargetwidth = int16_t(granted);
    zmodeinfo.BytesPerScanLine = uint16_t(call.EBX & 0xFFFF);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Banked drawing primitives

void zchoosevesaclip(int x1, int y1, int x2, int y2) {
    int16_t left = as_int16(x1), top = as_int16(y1), right = as_int16(x2), bottom = as_int16(y2);
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right >= zmodeinfo.XResolution) right = int16_t(zmodeinfo.XResolution - 1);
    if (bottom >= zmodeinfo.YResolution) bottom = int16_t(zmodeinfo.YResolution - 1);
    zclipleft = left;
    zcliptop = int16_t(top + zvesapagerow);
    zclipright = right;
    zclipbottom = int16_t(bottom + zvesapagerow);
}

void zclearvesa(uint8_t colour) {
    const uint8_t saved = zcolor;
    zpickcolor(colour);
    for (int y = 0; y < zmodeinfo.YResolution; ++y)
        zstrokevesaspan(0, zmodeinfo.XResolution - 1, y);
    zpickcolor(saved);
}

void zstrokevesaspan(int x1, int x2, int y) {
    banked_span(x1, x2, y, fill_piece);
}

void zxorvesaspan(int x1, int x2, int y) {
    banked_span(x1, x2, y, xor_piece);
}

void zfillvesabox(int x1, int y1, int x2, int y2) {
    if (!window_known()) return;
    int32_t left = as_int16(x1), right = as_int16(x2);
    int32_t top = as_int16(y1) + zvesapagerow, bottom = as_int16(y2) + zvesapagerow;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    left = std::max<int32_t>(left, zclipleft);
    right = std::min<int32_t>(right, zclipright);
    top = std::max<int32_t>(top, zcliptop);
    bottom = std::min<int32_t>(bottom, zclipbottom);
    if (left > zclipright || top > zclipbottom || right < zclipleft || bottom < zcliptop) return;
    const int32_t columns = right - left + 1;
    window_position at = select_position(left, top);
    for (int32_t row = top; row <= bottom; ++row) {
        write_run(ztargetbits, at, columns, fill_piece);
        at.offset += pitch() - columns;
        if (at.offset >= zvesawindowbytes) {
            next_bank(at);
            at.offset -= zvesawindowbytes;
        }
    }
}

void zstrokevesarect(int x1, int y1, int x2, int y2) {
    zstrokevesaspan(x1, x2, y1);
    zstrokevesaline(x2, y1, x2, y2);
    zstrokevesaspan(x2, x1, y2);
    zstrokevesaline(x1, y2, x1, y1);
}

void zplotvesapixel(int x, int y) {
    const int32_t column = as_int16(x), row = as_int16(y) + zvesapagerow;
    if (!window_known() || !inside_clip(column, row)) return;
    const window_position at = select_position(column, row);
    ztargetbits[at.offset] = zcolor;
}

int zpeekvesapixel(int x, int y) {
    if (!window_known()) return 0;
    const window_position at = select_position(as_int16(x), as_int16(y) + zvesapagerow);
    return ztargetbits[at.offset];
}

void zstrokevesaline(int x1, int y1, int x2, int y2) {
    if (!window_known()) return;
    int32_t x = as_int16(x1), y = as_int16(y1) + zvesapagerow;
    const int32_t dx = as_int16(x2) - x, dy = as_int16(y2) + zvesapagerow - y;
    const int32_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const int32_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const int32_t n = std::max(adx, ady);
    window_position at = select_position(x, y);
    int32_t error = 0;
    for (int32_t point = 0; point <= n; ++point) {
        if (inside_clip(x, y)) ztargetbits[at.offset] = zcolor;
        if (adx >= ady) {
            error += ady;
            x += sx;
            move_within_window(at, sx);
            if (error >= n) {
                error -= n;
                y += sy;
                move_within_window(at, sy * pitch());
            }
        } else {
            error += adx;
            if (error >= n) {
                error -= n;
                x += sx;
                move_within_window(at, sx);
            }
            y += sy;
            move_within_window(at, sy * pitch());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Banked blocks and text

block *zgrabvesablock(int x1, int y1, int x2, int y2) {
    if (!window_known()) return nullptr;
    int32_t left = as_int16(x1), top = as_int16(y1), right = as_int16(x2), bottom = as_int16(y2);
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    left = std::max<int32_t>(left, 0);
    top = std::max<int32_t>(top, 0);
    right = std::min<int32_t>(right, zmodeinfo.XResolution - 1);
    bottom = std::min<int32_t>(bottom, zmodeinfo.YResolution - 1);
    const int32_t columns = right - left + 1, rows = bottom - top + 1;
    if (columns <= 0 || rows <= 0) return nullptr;
    block *b = zcreateblock(columns, rows);
    if (!b) return nullptr;
    uint8_t *window = linear(block_window_address);
    uint8_t *pixels = block_pixels(b);
    window_position at = select_position(left, top + zvesapagerow);
    for (int32_t row = 0; row < rows; ++row, pixels += columns) {
        copy_row(window, at, columns, [&](uint8_t *screen, int32_t done, int32_t count) {
            std::memcpy(pixels + done, screen, size_t(count));
        });
    }
    return b;
}

void zpastevesablockpart(int sx1, int sy1, int sx2, int sy2, const block *b, int x, int y,
                         int mode) {
    if (!b || !window_known()) return;
    int32_t to_x = as_int16(x), to_y = as_int16(y) + zvesapagerow;
    int32_t left = as_int16(sx1), top = as_int16(sy1), right = as_int16(sx2),
            bottom = as_int16(sy2);
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    left = std::max<int32_t>(left, 0);
    top = std::max<int32_t>(top, 0);
    right = std::min<int32_t>(right, b->width - 1);
    bottom = std::min<int32_t>(bottom, b->height - 1);
    int32_t columns = right - left + 1, rows = bottom - top + 1;
    if (to_x < zclipleft) {
        const int32_t cut = zclipleft - to_x;
        columns -= cut;
        left += cut;
        to_x = zclipleft;
    }
    if (to_y < zcliptop) {
        const int32_t cut = zcliptop - to_y;
        rows -= cut;
        top += cut;
        to_y = zcliptop;
    }
    if (to_x + columns - 1 > zclipright) columns = zclipright - to_x + 1;
    if (to_y + rows - 1 > zclipbottom) rows = zclipbottom - to_y + 1;
    if (to_x > zclipright || to_y > zclipbottom || columns <= 0 || rows <= 0) return;
    const uint8_t *source = block_pixels(b) + top * b->width + left;
    const bool opaque = as_int16(mode) == 0;
    uint8_t *window = linear(block_window_address);
    window_position at = select_position(to_x, to_y);
    for (int32_t row = 0; row < rows; ++row, source += b->width) {
        copy_row(window, at, columns, [&](uint8_t *screen, int32_t done, int32_t count) {
            if (opaque) {
                std::memcpy(screen, source + done, size_t(count));
            } else {
                zcopysolid(screen, source + done, count);
            }
        });
    }
}

void zpastevesablock(int x, int y, const block *b, int mode) {
    if (!b) return;
    zpastevesablockpart(0, 0, b->width - 1, b->height - 1, b, x, y, mode);
}

int zprintvesatext(int x, int y, const font *f, const char *text) {
    const int16_t column = as_int16(x), row = as_int16(y);
    ztextx = column;
    int count = 0;
    for (; text[count]; ++count) {
        const int code = static_cast<unsigned char>(text[count]);
        if (ztextgrid == 0 || f) {
            ztextx = int16_t(ztextx + zprintvesachar(code, ztextx, row, f));
        } else {
            zprintvesachar(code, column + count, row, nullptr);
        }
    }
    return count;
}

int16_t zprintvesachar(int code, int x, int y, const font *f) {
    const int16_t number = as_int16(code);
    if (number < 0 || number > 255) return 0;
    return f ? print_font_char(number, as_int16(x), as_int16(y), f)
             : print_rom_char(number, as_int16(x), as_int16(y));
}
