// The toolkit's public header: every routine, global and record of the toolkit. Programs and
// tests include this (it brings the run-time surface with it) and nothing deeper.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime.h"

// ---------------------------------------------------------------------------------------------
// Shared records

// An image or off-screen drawing target: int16 width, int16 height, then width x height palette
// indices row by row, top row first, and one spare byte. Blocks are raw heap allocations of
// width x height + 5 bytes; this record overlays their first four bytes.
struct block {
    int16_t width;
    int16_t height;
};
inline uint8_t *block_pixels(block *b) { return reinterpret_cast<uint8_t *>(b) + 4; }
inline const uint8_t *block_pixels(const block *b) {
    return reinterpret_cast<const uint8_t *>(b) + 4;
}

// Every toolkit module carries this 24-byte record in its initialised data: "ZBKPATCH", the
// module name padded with zeros to 8 bytes, a 32-bit zero and the float 1.0.
struct zversionrecord {
    char tag[8];
    char module[8];
    uint32_t zero;
    float one;
};
static_assert(sizeof(zversionrecord) == 24);
template <size_t N> consteval zversionrecord zversionof(const char (&name)[N]) {
    static_assert(N <= 9, "module names have at most 8 characters");
    zversionrecord record{};
    const char tag[] = "ZBKPATCH";
    for (size_t i = 0; i < 8; ++i) record.tag[i] = tag[i];
    for (size_t i = 0; i + 1 < N; ++i) record.module[i] = name[i];
    record.one = 1.0f;
    return record;
}
#define ZBK_MODULE(name)                                                                          \
    [[gnu::used]] static constexpr zversionrecord zversion_##name = zversionof(#name)

// ---------------------------------------------------------------------------------------------
// Screen state, video modes and drawing target (zsetmode, zbk5, zclip, zscreen, zretrace, memory)

// ---------------------------------------------------------------------------------------------
// Palette and drawing primitives (zsetcol, zline, nline, zbox, zxor, zpixel, zbutt)

// ---------------------------------------------------------------------------------------------
// Image blocks and area copies (znpblock, zmiscb, zscreen, zblock)

// ---------------------------------------------------------------------------------------------
// Text and fonts (ztext, ztextwh, zloadfon, zbkprn)

// ---------------------------------------------------------------------------------------------
// Data library (libr)

// ---------------------------------------------------------------------------------------------
// Image files: sprite files and image tables (loadspr), pak images (zpak)

// ---------------------------------------------------------------------------------------------
// Input devices and timer (zkeyint, zticker, mouse, lockmem)
