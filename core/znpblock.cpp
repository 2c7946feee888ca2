// Blocks: creating, grabbing from the drawing target and pasting into it, opaque or with colour 0
// transparent.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __x86_64__
#include <immintrin.h>
#endif

#include "zbk.h"
#include "zinternal.h"

ZBK_MODULE(znpblock);

namespace {

// A raw block of width x height pixels plus header and spare byte; null when memory runs out.
block *allocate_block(size_t width, size_t height) {
    block *b = static_cast<block *>(calloc(width * height + 5, 1));
    if (!b) return nullptr;
    b->width = static_cast<int16_t>(width);
    b->height = static_cast<int16_t>(height);
    return b;
}

} // namespace

block *zcreateblock(int width, int height) {
    const int16_t w = as_int16(width), h = as_int16(height);
    if (w < 0 || h < 0) return nullptr; // no allocation can hold a negative size
    return allocate_block(static_cast<size_t>(w), static_cast<size_t>(h));
}

block *zgrabblock(int x1, int y1, int x2, int y2) {
    const int ax = as_int16(x1), bx = as_int16(x2), ay = as_int16(y1), by = as_int16(y2);
    const uint16_t width = static_cast<uint16_t>(std::abs(ax - bx) + 1);
    const uint16_t height = static_cast<uint16_t>(std::abs(ay - by) + 1);
    block *b = allocate_block(width, height);
    if (!b) return nullptr;
    // Only the part of the rectangle inside the target is read; the rest of the block stays 0.
    const int left = std::min(ax, bx), top = std::min(ay, by);
    const int first_column = std::max(left, 0);
    const int end_column = std::min(left + int(width), int(ztargetwidth));
    const int first_row = std::max(top, 0);
    const int end_row = std::min(top + int(height), int(ztargetheight));
    uint8_t *pixels = block_pixels(b);
    for (int row = first_row; row < end_row && first_column < end_column; ++row) {
        memcpy(pixels + size_t(row - top) * width + (first_column - left),
               target_address(first_column, row), size_t(end_column - first_column));
    }
    return b;
}

namespace {

// Source bytes over destination bytes, keeping the destination where a source byte is 0: read
// when made, written by put. A row covered by two steps that share bytes reads both before it
// writes either, so that no read waits for the other step's write to reach it.
template <typename word> struct solid_word_step {
    word mixed;
    solid_word_step(const uint8_t *destination, const uint8_t *source) {
        constexpr word low_seven = word(~word(0)) / 0xff * 0x7f,
                       high_bit = low_seven << 1 & ~low_seven;
        word over, under;
        memcpy(&over, source, sizeof over);
        memcpy(&under, destination, sizeof under);
        // Bit 7 of each byte of `set` tells whether that source byte is non-zero.
        const word set = ((over & low_seven) + low_seven) | over;
        const word keep_source = ((set & high_bit) >> 7) * 0xff;
        mixed = (over & keep_source) | (under & ~keep_source);
    }
    void put(uint8_t *destination) const { memcpy(destination, &mixed, sizeof mixed); }
};

#ifdef __SSE2__
struct solid_vector_step {
    __m128i mixed;
    solid_vector_step(const uint8_t *destination, const uint8_t *source) {
        const __m128i over = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source));
        const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i *>(destination));
        const __m128i clear = _mm_cmpeq_epi8(over, _mm_setzero_si128());
        mixed = _mm_or_si128(_mm_and_si128(clear, under), over);
    }
    void put(uint8_t *destination) const {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(destination), mixed);
    }
};
#else
struct solid_vector_step {
    solid_word_step<uint64_t> low, high;
    solid_vector_step(const uint8_t *destination, const uint8_t *source)
        : low(destination, source), high(destination + 8, source + 8) {}
    void put(uint8_t *destination) const {
        low.put(destination);
        high.put(destination + 8);
    }
};
#endif

// A step of 16, 8 or 4 bytes.
template <size_t size>
using solid_step =
    std::conditional_t<size == 16, solid_vector_step,
                       solid_word_step<std::conditional_t<size == 8, uint64_t, uint32_t>>>;

template <size_t size> void copy_solid_step(uint8_t *destination, const uint8_t *source) {
    solid_step<size>(destination, source).put(destination);
}

// Transparent rows of n bytes, size <= n <= 2 x size, as a step at the start of each row and,
// unless n is exactly size, one that ends with it: copying a byte twice changes nothing, since
// the source and the destination do not overlap.
template <size_t size, bool exact = false>
void copy_solid_rows(uint8_t *to, int to_pitch, const uint8_t *from, int from_pitch, int n,
                     int rows) {
    for (; rows > 0; --rows, to += to_pitch, from += from_pitch) {
        if (exact) {
            copy_solid_step<size>(to, from);
            continue;
        }
        const solid_step<size> head(to, from), tail(to + n - size, from + n - size);
        head.put(to);
        tail.put(to + n - size);
    }
}

#ifdef __x86_64__
// Long runs go 64 bytes at a time where the processor has AVX-512BW, which is looked up at run
// time (the build assumes only the x86-64 baseline, SSE2): each step stores only the source
// bytes that are not 0, so the destination is not read at all.
__attribute__((target("avx512bw"), always_inline)) inline void
copy_solid_sixty_four(uint8_t *destination, const uint8_t *source, __mmask64 inside) {
    const __m512i over = _mm512_maskz_loadu_epi8(inside, source);
    _mm512_mask_storeu_epi8(destination, inside & _mm512_test_epi8_mask(over, over), over);
}

__attribute__((target("avx512bw"))) void copy_solid_long(uint8_t *destination,
                                                         const uint8_t *source, int count) {
    const __mmask64 all = ~__mmask64(0);
    int i = 0;
    for (; i + 128 <= count; i += 128) {
        copy_solid_sixty_four(destination + i, source + i, all);
        copy_solid_sixty_four(destination + i + 64, source + i + 64, all);
    }
    for (; i + 64 <= count; i += 64) copy_solid_sixty_four(destination + i, source + i, all);
    if (i < count) copy_solid_sixty_four(destination + i, source + i, all >> (64 - (count - i)));
}

// A transparent 16x16 square with AVX-512's byte masks: each row stores only its non-zero
// source bytes.
__attribute__((target("avx512bw,avx512vl"))) void
copy_solid_square16_masked(uint8_t *to, int to_pitch, const uint8_t *from) {
#pragma GCC unroll 16
    for (int row = 0; row < 16; ++row, to += to_pitch, from += 16) {
        const __m128i over = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
        _mm_mask_storeu_epi8(to, _mm_test_epi8_mask(over, over), over);
    }
}

// Transparent rows of 1 to 64 bytes with AVX-512's byte masks: each row stores only its
// non-zero source bytes, and the destination is not read.
__attribute__((target("avx512bw"))) void copy_solid_rows_masked(uint8_t *to, int to_pitch,
                                                                const uint8_t *from, int from_pitch,
                                                                int n, int rows) {
    const __mmask64 inside = ~__mmask64(0) >> (64 - n);
    for (; rows > 0; --rows, to += to_pitch, from += from_pitch)
        copy_solid_sixty_four(to, from, inside);
}

// What the processor offers the copies above, looked up once, and what they take: the same unless
// use_baseline_paths turned them off.
struct processor_paths {
    bool avx512bw = false, avx512vl = false;
};
processor_paths look_up_paths() {
    const bool avx512bw = __builtin_cpu_supports("avx512bw");
    return {avx512bw, avx512bw && __builtin_cpu_supports("avx512vl")};
}
const processor_paths found_paths = look_up_paths();
processor_paths taken_paths = found_paths;

bool has_avx512bw() {
    return taken_paths.avx512bw;
}
bool has_avx512vl() {
    return taken_paths.avx512vl;
}
#endif

} // namespace

void use_baseline_paths(bool baseline) {
#ifdef __x86_64__
    taken_paths = baseline ? processor_paths{} : found_paths;
#else
    (void)baseline;
#endif
}

// A run of 4 bytes or more is covered by whole steps and one last step that ends with the run
// and may cover bytes already done: copying those again changes nothing, since the source and
// the destination do not overlap.
void zcopysolid(uint8_t *destination, const uint8_t *source, int count) {
#ifdef __x86_64__
    if (count >= 64 && has_avx512bw()) return copy_solid_long(destination, source, count);
#endif
    if (count >= 16) {
        const solid_step<16> last(destination + count - 16, source + count - 16);
        int i = 0;
        for (; i + 64 < count; i += 64) {
            copy_solid_step<16>(destination + i, source + i);
            copy_solid_step<16>(destination + i + 16, source + i + 16);
            copy_solid_step<16>(destination + i + 32, source + i + 32);
            copy_solid_step<16>(destination + i + 48, source + i + 48);
        }
        for (; i + 16 < count; i += 16) copy_solid_step<16>(destination + i, source + i);
        last.put(destination + count - 16);
    } else if (count >= 8) {
        copy_solid_rows<8>(destination, 0, source, 0, count, 1);
    } else if (count >= 4) {
        copy_solid_rows<4>(destination, 0, source, 0, count, 1);
    } else {
        for (int i = 0; i < count; ++i)
            if (source[i]) destination[i] = source[i];
    }
}

void zpasteblock(int x, int y, const block *b, int mode) {
    if (!b) return;
    int px = as_int16(x), py = as_int16(y);
    const int width = b->width;
    const uint8_t *source = block_pixels(b);
    int n = px + width > zclipright ? zclipright + 1 - px : width;
    if (px < zclipleft) {
        source += zclipleft - px;
        n -= zclipleft - px;
        px = zclipleft;
    }
    if (n <= 0) return;
    const int last = std::min(py + b->height - 1, int(zclipbottom));
    if (py < zcliptop) {
        source += (zcliptop - py) * width;
        py = zcliptop;
    }
    const int rows = last - py + 1;
    if (rows <= 0) return;
    paste_rows(target_address(px, py), ztargetwidth, source, width, n, rows, as_int16(mode) != 0);
}

void paste_solid_rows(uint8_t *to, int to_pitch, const uint8_t *from, int from_pitch, int n,
                      int rows) {
    if (rows_are_one_run(to_pitch, from_pitch, n)) return zcopysolid(to, from, n * rows);
    if (n == 16 && rows == 16 && from_pitch == 16) return paste_square16(to, to_pitch, from, true);
#ifdef __x86_64__
    if (n >= 1 && n <= 64 && has_avx512bw())
        return copy_solid_rows_masked(to, to_pitch, from, from_pitch, n, rows);
#endif
    if (n == 16) return copy_solid_rows<16, true>(to, to_pitch, from, from_pitch, n, rows);
    if (n > 16 && n <= 32) return copy_solid_rows<16>(to, to_pitch, from, from_pitch, n, rows);
    if (n >= 8 && n < 16) return copy_solid_rows<8>(to, to_pitch, from, from_pitch, n, rows);
    if (n >= 4 && n < 8) return copy_solid_rows<4>(to, to_pitch, from, from_pitch, n, rows);
    for (; rows > 0; --rows, to += to_pitch, from += from_pitch) zcopysolid(to, from, n);
}

void paste_square16(uint8_t *to, int to_pitch, const uint8_t *from, bool transparent) {
    if (!transparent) {
#pragma GCC unroll 16
        for (int row = 0; row < 16; ++row, to += to_pitch, from += 16) memcpy(to, from, 16);
        return;
    }
#ifdef __x86_64__
    if (has_avx512vl()) return copy_solid_square16_masked(to, to_pitch, from);
#endif
#pragma GCC unroll 16
    for (int row = 0; row < 16; ++row, to += to_pitch, from += 16) copy_solid_step<16>(to, from);
}
