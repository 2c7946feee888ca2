// What the flat and the shaded polygon fills share: the rows the edge tables cover, the edge walk
// in 8.8 fixed point, the walk round a polygon's outline and the hand-over of each filled row.
// Internal to the renderer; zbk.h does not include it.
#pragma once

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "zbk.h"
#include "zinternal.h"

// One end of an edge: where it is and its colour.
struct polygon_end {
    int16_t x;
    int16_t y;
    int16_t colour;
};

// Rows 0 to this less one are both in the drawing target and in the tables.
inline int polygon_rows() {
    return std::min<int>(ztargetheight, zpolyrows);
}

// Writes an edge's x (and colour) on rows first to last, x_k = (x + k x x_slope) >> 8 on row
// first + k and the colour likewise: where zpolyleft is empty the left entries take them (the
// first edge to reach a row), elsewhere the right ones. Each row is written once per edge, so
// eight rows at a time go as one step: the values of an edge's rows lie between its ends' and
// fit in 16 bits.
template <bool shaded>
inline void store_edge_rows(int first, int last, int32_t x, int32_t x_slope, int32_t colour,
                            int32_t colour_slope) {
    int y = first;
#ifdef __SSE2__
    const auto select = [](__m128i empty, __m128i when_empty, __m128i otherwise) {
        return _mm_or_si128(_mm_and_si128(empty, when_empty), _mm_andnot_si128(empty, otherwise));
    };
    const auto eight_rows = [](int32_t start, int32_t slope) {
        const uint32_t at = uint32_t(start), by = uint32_t(slope);
        const __m128i low = _mm_setr_epi32(int32_t(at), int32_t(at + by), int32_t(at + 2 * by),
                                           int32_t(at + 3 * by));
        const __m128i high = _mm_add_epi32(low, _mm_set1_epi32(int32_t(4 * by)));
        return _mm_packs_epi32(_mm_srai_epi32(low, 8), _mm_srai_epi32(high, 8));
    };
    const auto update = [&](int16_t *left, int16_t *right, __m128i empty, __m128i value) {
        const __m128i old_left = _mm_loadu_si128(reinterpret_cast<const __m128i *>(left));
        const __m128i old_right = _mm_loadu_si128(reinterpret_cast<const __m128i *>(right));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(left), select(empty, value, old_left));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(right), select(empty, old_right, value));
    };
    for (; y + 8 <= last + 1; y += 8) {
        const __m128i empty =
            _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(zpolyleft + y)),
                            _mm_set1_epi16(zpolyempty));
        update(zpolyleft + y, zpolyright + y, empty, eight_rows(x, x_slope));
        if (shaded)
            update(zpolyleftshade + y, zpolyrightshade + y, empty,
                   eight_rows(colour, colour_slope));
        x = int32_t(uint32_t(x) + 8 * uint32_t(x_slope));
        colour = int32_t(uint32_t(colour) + 8 * uint32_t(colour_slope));
    }
#endif
    for (; y <= last; ++y, x += x_slope, colour += colour_slope) {
        const bool left = zpolyleft[y] == zpolyempty;
        (left ? zpolyleft : zpolyright)[y] = int16_t(x >> 8);
        if (shaded) (left ? zpolyleftshade : zpolyrightshade)[y] = int16_t(colour >> 8);
    }
}

// Walks an edge into the tables: every row below its top down to and including its bottom that
// polygon_rows covers, x and colour stepped in 8.8 fixed point (x from top.x x 256 + 1, colour
// from top.colour x 256 without the +1), each slope truncated toward zero. Horizontal edges
// store nothing. Rows above the first covered one are stepped over in one multiplication: k steps
// never add up to more than the edge's whole run, so nothing overflows.
template <bool shaded> inline void walk_polygon_edge(polygon_end top, polygon_end bottom) {
    if (top.y == bottom.y) return;
    if (top.y > bottom.y) std::swap(top, bottom);
    const int32_t rise = bottom.y - top.y;
    const int32_t x_slope = (int32_t(bottom.x - top.x) * 256) / rise;
    const int32_t colour_slope = shaded ? (int32_t(bottom.colour - top.colour) * 256) / rise : 0;
    const int first = std::max(top.y + 1, 0);
    const int last = std::min<int>(bottom.y, polygon_rows() - 1);
    if (first > last) return;
    const int32_t skipped = first - (top.y + 1);
    store_edge_rows<shaded>(first, last, int32_t(top.x) * 256 + 1 + skipped * x_slope, x_slope,
                            int32_t(top.colour) * 256 + skipped * colour_slope, colour_slope);
}

// Calls edge(from, to) for each side of the polygon, its points moved by the offsets as 16-bit
// sums: point i to i + 1, then, when closed, the last point back to the first.
template <typename Edge>
inline void walk_polygon_outline(const polypoint *points, int count, int xoffset, int yoffset,
                                 bool closed, Edge &&edge) {
    const auto moved = [&](int i) {
        return polygon_end{as_int16(points[i].x + xoffset), as_int16(points[i].y + yoffset),
                           points[i].colour};
    };
    for (int i = 0; i + 1 < count; ++i) edge(moved(i), moved(i + 1));
    if (closed && count > 0) edge(moved(count - 1), moved(0));
}

// Empties zpolyleft and zpolyright before a polygon.
inline void reset_polygon_rows() {
    const size_t bytes = size_t(zpolyrows) * sizeof(int16_t);
    if (bytes == 0) return;
    std::memcpy(zpolyleft, zpolyblank, bytes);
    std::memcpy(zpolyright, zpolyblank, bytes);
}

// The rows an edge of the polygon can have reached, first to last (none when first > last):
// those below its top point down to its bottom one, inside the tables; the others stay empty.
struct row_range {
    int first, last;
};
inline row_range polygon_row_range(const polypoint *points, int count, int yoffset) {
    if (count <= 0) return {0, -1};
    int top = as_int16(points[0].y + yoffset), bottom = top;
    for (int i = 1; i < count; ++i) {
        const int y = as_int16(points[i].y + yoffset);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    return {std::max(top + 1, 0), std::min(bottom, polygon_rows() - 1)};
}

// Whether an edge reached row y; zpolyright is made equal to zpolyleft where only one did.
inline bool prepare_polygon_row(int y) {
    if (zpolyleft[y] == zpolyempty) return false;
    if (zpolyright[y] == zpolyempty) zpolyright[y] = zpolyleft[y];
    return true;
}

// Calls row(y) for every row an edge of the polygon reached, prepared as above.
template <typename Row>
inline void fill_polygon_rows(const polypoint *points, int count, int yoffset, Row &&row) {
    const row_range rows = polygon_row_range(points, count, yoffset);
    for (int y = rows.first; y <= rows.last; ++y)
        if (prepare_polygon_row(y)) row(int16_t(y));
}
