// What the flat and the shaded polygon fills share: the rows the edge tables cover, the edge walk
// in 8.8 fixed point, the walk round a polygon's outline and the hand-over of each filled row.
// Internal to the renderer; zbk.h does not include it.
#pragma once

#include <algorithm>
#include <cstring>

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

// Calls store(y, x, colour) for every row below the edge's top down to and including its bottom
// that polygon_rows covers, x and colour stepped in 8.8 fixed point (x from top.x x 256 + 1,
// colour from top.colour x 256 without the +1), each slope truncated toward zero. Horizontal
// edges store nothing. Rows above the first covered one are stepped over in one multiplication:
// k steps never add up to more than the edge's whole run, so nothing overflows.
template <bool shaded, typename Store>
inline void walk_polygon_edge(polygon_end top, polygon_end bottom, Store &&store) {
    if (top.y == bottom.y) return;
    if (top.y > bottom.y) std::swap(top, bottom);
    const int32_t rise = bottom.y - top.y;
    const int32_t x_slope = (int32_t(bottom.x - top.x) * 256) / rise;
    const int32_t colour_slope = shaded ? (int32_t(bottom.colour - top.colour) * 256) / rise : 0;
    const int first = std::max(top.y + 1, 0);
    const int last = std::min<int>(bottom.y, polygon_rows() - 1);
    if (first > last) return;
    const int32_t skipped = first - (top.y + 1);
    int32_t x = int32_t(top.x) * 256 + 1 + skipped * x_slope;
    int32_t colour = int32_t(top.colour) * 256 + skipped * colour_slope;
    for (int y = first; y <= last; ++y, x += x_slope, colour += colour_slope)
        store(int16_t(y), int16_t(x >> 8), int16_t(colour >> 8));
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

// Stores an edge's x (and colour) on a row: the first edge to reach it writes the left entries,
// every later one the right ones.
inline void store_polygon_row(int16_t y, int16_t x, int16_t colour) {
    if (zpolyleft[y] == zpolyempty) {
        zpolyleft[y] = x;
        zpolyleftshade[y] = colour;
    } else {
        zpolyright[y] = x;
        zpolyrightshade[y] = colour;
    }
}

// Calls row(y) for every row an edge of the polygon reached, with zpolyright made equal to
// zpolyleft where only one edge did. Only rows below the polygon's top point down to its bottom
// one can have been reached; the others stay empty and are not looked at.
template <typename Row>
inline void fill_polygon_rows(const polypoint *points, int count, int yoffset, Row &&row) {
    if (count <= 0) return;
    int top = as_int16(points[0].y + yoffset), bottom = top;
    for (int i = 1; i < count; ++i) {
        const int y = as_int16(points[i].y + yoffset);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    const int last = std::min(bottom, polygon_rows() - 1);
    for (int y = std::max(top + 1, 0); y <= last; ++y) {
        if (zpolyleft[y] == zpolyempty) continue;
        if (zpolyright[y] == zpolyempty) zpolyright[y] = zpolyleft[y];
        row(int16_t(y));
    }
}
