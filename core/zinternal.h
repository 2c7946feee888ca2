// Helpers that toolkit modules share and programs do not see: the drawing target's addressing,
// the line walker, the library-aware open with its data length, the bounded loader input and the
// fatal exit. zbk.h does not include this header.
#pragma once

#include <algorithm>
#include <cstring>

#include "zcore.h"

// Little-endian fields of the file formats, read from their first byte.
inline uint16_t uint16_at(const uint8_t *at) {
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}
inline int16_t int16_at(const uint8_t *at) {
    return static_cast<int16_t>(uint16_at(at));
}
inline int32_t int32_at(const uint8_t *at) {
    return static_cast<int32_t>(uint32_t(uint16_at(at)) | uint32_t(uint16_at(at + 2)) << 16);
}
// And written, from their first byte.
inline void put_uint16(uint8_t *at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}
inline void put_uint32(uint8_t *at, uint32_t value) {
    put_uint16(at, value);
    put_uint16(at + 2, value >> 16);
}

// Address of pixel (x, y) of the drawing target.
inline uint8_t *target_address(int x, int y) {
    return ztargetbits + static_cast<int32_t>(y) * ztargetwidth + x;
}

// The clipped horizontal span of zstrokespan (ends in either order, clipped to the clip columns,
// the row not checked), with the target, clip columns and colour taken once, for loops that draw
// many spans: the fill cannot change them, but the compiler cannot know that.
struct span_stroker {
    uint8_t *bits = ztargetbits;
    int pitch = ztargetwidth;
    int clip_left = zclipleft;
    int clip_right = zclipright;
    uint8_t colour = zcolor;

    // The span's bytes inside the clip columns: their count (0 for none) and the first.
    size_t clip(int x1, int x2, int y, uint8_t *&first) const {
        const int left = std::max(std::min(x1, x2), clip_left);
        const int right = std::min(std::max(x1, x2), clip_right);
        first = bits + static_cast<int32_t>(y) * pitch + left;
        return right >= left ? static_cast<size_t>(right - left + 1) : 0;
    }
    void operator()(int x1, int x2, int y) const {
        uint8_t *first;
        if (const size_t count = clip(x1, x2, y, first)) std::memset(first, colour, count);
    }
};

// Rows of n bytes between surfaces, top to bottom. Each row is read whole before it is written,
// so a row that overlaps itself comes out as with memmove. The common block widths 8, 16 and 32
// are one fixed-size move a row, other rows up to 32 bytes two fixed-size moves that may overlap
// each other, wider rows one memmove.
template <size_t size, bool exact>
inline void copy_rows_of(uint8_t *to, int to_pitch, const uint8_t *from, int from_pitch, int n,
                         int rows) {
    const int tail_at = exact ? 0 : n - int(size);
    for (; rows > 0; --rows, to += to_pitch, from += from_pitch) {
        uint8_t head[size], tail[size];
        memcpy(head, from, size);
        if (!exact) memcpy(tail, from + tail_at, size);
        memcpy(to, head, size);
        if (!exact) memcpy(to + tail_at, tail, size);
    }
}
[[gnu::always_inline]] inline void copy_rows(uint8_t *to, int to_pitch, const uint8_t *from,
                                             int from_pitch, int n, int rows) {
    switch (n) {
    case 8:
        return copy_rows_of<8, true>(to, to_pitch, from, from_pitch, n, rows);
    case 16:
        return copy_rows_of<16, true>(to, to_pitch, from, from_pitch, n, rows);
    case 32:
        return copy_rows_of<32, true>(to, to_pitch, from, from_pitch, n, rows);
    }
    if (n > 16 && n < 32) return copy_rows_of<16, false>(to, to_pitch, from, from_pitch, n, rows);
    if (n > 8 && n < 16) return copy_rows_of<8, false>(to, to_pitch, from, from_pitch, n, rows);
    if (n >= 4 && n < 8) return copy_rows_of<4, false>(to, to_pitch, from, from_pitch, n, rows);
    if (n == 3) return copy_rows_of<2, false>(to, to_pitch, from, from_pitch, n, rows);
    if (n >= 1 && n < 3) return copy_rows_of<1, false>(to, to_pitch, from, from_pitch, n, rows);
    for (; rows > 0; --rows, to += to_pitch, from += from_pitch) memmove(to, from, size_t(n));
}

// Rows as wide as both surfaces lie back to back on both sides: one run.
inline bool rows_are_one_run(int to_pitch, int from_pitch, int n) {
    return n == from_pitch && n == to_pitch;
}

// The rows of a paste, already clipped: n bytes of each of `rows` rows, opaque or with colour 0
// transparent (the transparent ones are with the block paste). Inlined, so that a small paste
// pays for no more calls than its own.
void paste_solid_rows(uint8_t *to, int to_pitch, const uint8_t *from, int from_pitch, int n,
                      int rows);
// The 16 rows of a 16x16 block (the common tile and sprite size), opaque or transparent.
void paste_square16(uint8_t *to, int to_pitch, const uint8_t *from, bool transparent);
// The copies above pick AVX-512 paths where the processor has it; with `baseline` set they take
// the SSE2 paths every x86-64 processor runs. It exists so that tests run those paths too.
void use_baseline_paths(bool baseline);
[[gnu::always_inline]] inline void paste_rows(uint8_t *to, int to_pitch, const uint8_t *from,
                                              int from_pitch, int n, int rows, bool transparent) {
    if (transparent) return paste_solid_rows(to, to_pitch, from, from_pitch, n, rows);
    if (rows_are_one_run(to_pitch, from_pitch, n)) return copy_rows(to, 0, from, 0, n * rows, 1);
    copy_rows(to, to_pitch, from, from_pitch, n, rows);
}

// Bresenham walk from (x1, y1) to (x2, y2), shared by the unclipped line routines: calls
// plot(address) for each pixel in order. A line with as many columns as rows is stepped column by
// column (stepped row by row its pixels would be the same).
template <typename Plot>
inline void walk_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Plot &&plot) {
    const int x_step = x2 < x1 ? -1 : 1;
    const int y_step = y2 < y1 ? -1 : 1;
    const int row_step = y_step * ztargetwidth;
    const int dx = x2 < x1 ? x1 - x2 : x2 - x1;
    const int dy = y2 < y1 ? y1 - y2 : y2 - y1;
    uint8_t *address = target_address(x1, y1);
    int error = 0;
    if (dx >= dy) {
        for (int count = dx + 1; count > 0; --count) {
            plot(address);
            address += x_step, error += dy;
            if (error >= dx) address += row_step, error -= dx;
        }
        return;
    }
    for (int count = dy + 1; count > 0; --count) {
        plot(address);
        error += dx;
        if (error >= dy) address += x_step, error -= dy;
        address += row_step;
    }
}

// The library-aware open ("rb") that every loader uses. Without a library it opens the named
// file into zlibfile; with one it opens the library, finds the entry and checks the password
// (a missing entry or a refused password ends the program), leaving zlibfile at the entry's data.
// Returns true when zlibfile is open; false when the file or the library cannot be opened — or,
// with library_missing_is_fatal, a missing library file ends the program instead. The loader
// reads from zlibfile and closes it.
bool zlibopenfile(const char *name, bool library_missing_is_fatal = false);
// Length of the data a whole-file loader reads after zlibopenfile: zlibsize with a library
// selected, else the open file's length (its position is kept).
long zlibdatalength();
// The part of an 8x8 ROM glyph at (x, y) inside the clip rectangle: its top-left pixel on the
// target, the glyph columns and rows cut off at the left and top, and the last column and row
// drawn (negative when nothing is).
struct rom_glyph_clip {
    int x, y, shift, skip, last_column, last_row;
};
inline rom_glyph_clip clip_rom_glyph(int x, int y) {
    rom_glyph_clip clip{x,
                        y,
                        0,
                        0,
                        x + 7 > zclipright ? zclipright - x : 7,
                        y + 7 > zclipbottom ? zclipbottom - y : 7};
    if (x < zclipleft) {
        clip.shift = zclipleft - x;
        clip.last_column -= clip.shift;
        clip.x = zclipleft;
    }
    if (y < zcliptop) {
        clip.skip = zcliptop - y;
        clip.last_row -= clip.skip;
        clip.y = zcliptop;
    }
    return clip;
}

// Ends the program with exit code 1 after printing the message on standard output; with
// switch_to_text it first switches to text mode 3.
[[noreturn]] void zfatal(bool switch_to_text, const char *format, ...)
    __attribute__((format(__printf__, 2, 3)));

// What a loader may still read after zlibopenfile: the rest of its own data (up to the entry's
// end inside a library), so that a malformed length never reads into the next entry or past the
// file. A read or skip that asks for more than is left does nothing and fails.
struct loader_input {
    long left = zlibdatalength();
    bool holds(size_t count) const { return left >= 0 && count <= static_cast<size_t>(left); }
    bool read(void *bytes, size_t count) {
        if (!holds(count)) return false;
        const size_t got = fread(bytes, 1, count, zlibfile);
        left -= static_cast<long>(got);
        return got == count;
    }
    // Reads as much of `count` bytes as is left; gives the bytes read.
    size_t read_up_to(void *bytes, size_t count) {
        if (left <= 0) return 0;
        const size_t got = fread(bytes, 1, std::min(count, static_cast<size_t>(left)), zlibfile);
        left -= static_cast<long>(got);
        return got;
    }
    bool skip(size_t count) {
        if (!holds(count)) return false;
        left -= static_cast<long>(count);
        return fseek(zlibfile, static_cast<long>(count), SEEK_CUR) == 0;
    }
};
