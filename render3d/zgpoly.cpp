// Gouraud-shaded convex polygons: colours stepped along the edges into the shade tables and
// along each row between its two edge colours.
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "polygon_rows.h"

ZBK_MODULE(zgpoly);

namespace {

// Pixel k gets bits 8-15 of colour + k x step. Only the low 16 bits of that sum decide them, so
// the run is stepped in 16-bit lanes with wrapping adds, exact for any step.
#ifdef __SSE2__
// The sixteen pixels from pixel `first` on, as bytes: lanes for pixels 0-7 of the group are
// colour + first x step plus `ramp` (0, step, ..., 7 x step), and the next eight add 8 x step.
// Written with intrinsics, so the compiler has no loop of its own to transform.
inline __m128i shaded_group(uint32_t colour, uint32_t step, int first, __m128i ramp) {
    const __m128i low =
        _mm_add_epi16(_mm_set1_epi16(int16_t(colour + uint32_t(first) * step)), ramp);
    const __m128i high = _mm_add_epi16(low, _mm_set1_epi16(int16_t(8 * step)));
    return _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8));
}

// Stores the low `size` bytes of a group (size 2, 4 or 8).
template <size_t size> inline void store_low(uint8_t *at, __m128i bytes) {
    if constexpr (size == 8) {
        _mm_storel_epi64(reinterpret_cast<__m128i *>(at), bytes);
    } else {
        const uint32_t word = uint32_t(_mm_cvtsi128_si32(bytes));
        std::memcpy(at, &word, size);
    }
}

// Runs of 2 x size pixels at most, from a group at the start and one that ends with the run;
// the pixels the two share get the same colours from both.
template <size_t size>
inline void fill_short_run(uint8_t *pixel, int count, uint32_t colour, uint32_t step,
                           __m128i ramp) {
    store_low<size>(pixel, shaded_group(colour, step, 0, ramp));
    store_low<size>(pixel + count - int(size), shaded_group(colour, step, count - int(size), ramp));
}

void fill_shaded_run(uint8_t *pixel, int count, uint32_t colour, uint32_t step) {
    const __m128i ramp =
        _mm_mullo_epi16(_mm_set1_epi16(int16_t(step)), _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
    if (count >= 16) {
        int k = 0;
        for (; k + 16 < count; k += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(pixel + k),
                             shaded_group(colour, step, k, ramp));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(pixel + count - 16),
                         shaded_group(colour, step, count - 16, ramp));
    } else if (count >= 8) {
        fill_short_run<8>(pixel, count, colour, step, ramp);
    } else if (count >= 4) {
        fill_short_run<4>(pixel, count, colour, step, ramp);
    } else if (count >= 2) {
        fill_short_run<2>(pixel, count, colour, step, ramp);
    } else {
        pixel[0] = uint8_t(colour >> 8);
    }
}
#else
void fill_shaded_run(uint8_t *pixel, int count, uint32_t colour, uint32_t step) {
    for (int k = 0; k < count; ++k) pixel[k] = uint8_t((colour + uint32_t(k) * step) >> 8);
}
#endif

} // namespace

void zshadespan(int x1, int x2, int y, int colour1, int colour2) {
    int16_t left = as_int16(x1), right = as_int16(x2);
    int16_t left_colour = as_int16(colour1), right_colour = as_int16(colour2);
    if (left > right) {
        std::swap(left, right);
        std::swap(left_colour, right_colour);
    }
    // The +1 makes a rising run end on its last colour; the step is the unclipped span's.
    const int32_t step = (int32_t(right_colour - left_colour + 1) * 256) / (right - left + 1);
    const int first = std::max<int>(left, zclipleft);
    const int last = std::min<int>(right, zclipright);
    const int count = last - first + 1;
    if (count <= 0) return;
    // The clipped-off pixels keep their colours: the run starts where they end.
    const uint32_t colour = uint32_t(left_colour) * 256 + uint32_t(first - left) * uint32_t(step);
    fill_shaded_run(target_address(first, as_int16(y)), count, colour, uint32_t(step));
}

void zwalkshadeedge(int x1, int y1, int colour1, int x2, int y2, int colour2) {
    walk_polygon_edge<true>(polygon_end{as_int16(x1), as_int16(y1), as_int16(colour1)},
                            polygon_end{as_int16(x2), as_int16(y2), as_int16(colour2)});
}

void zshadepoly(const polypoint *points, int count, int xoffset, int yoffset) {
    reset_polygon_rows();
    walk_polygon_outline(
        points, count, xoffset, yoffset, true,
        [](polygon_end from, polygon_end to) { walk_polygon_edge<true>(from, to); });
    fill_polygon_rows(points, count, yoffset, [](int16_t y) {
        zshadespan(zpolyleft[y], zpolyright[y], y, zpolyleftshade[y], zpolyrightshade[y]);
    });
}
