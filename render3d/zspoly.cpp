// Flat convex polygons: the edge walk into the per-row tables, the fill and the outline.
#include "polygon_rows.h"

// A fill empties the row tables, walks the outline so that store_x records where edges cross each
// row, then passes those pairs to a span routine.
ZBK_MODULE(zspoly);

namespace {

void store_x(int16_t y, int16_t x, int16_t) {
    // The first edge on a row takes the left table even if it lies to the right, so spans must
    // accept either order.
    int16_t *side = zpolyleft[y] == zpolyempty ? zpolyleft : zpolyright;
    side[y] = x;
}

} // namespace

void zwalkedge(int x1, int y1, int x2, int y2) {
    walk_polygon_edge<false>(polygon_end{as_int16(x1), as_int16(y1), 0},
                             polygon_end{as_int16(x2), as_int16(y2), 0}, store_x);
}

void zpaintpoly(const polypoint *points, int count, int xoffset, int yoffset, zspanroutine span) {
    if (span == nullptr) span = zstrokespan;
    // Leftover entries would send this polygon's first crossing to the right table.
    reset_polygon_rows();
    walk_polygon_outline(
        points, count, xoffset, yoffset, true,
        [](polygon_end from, polygon_end to) { walk_polygon_edge<false>(from, to, store_x); });
    fill_polygon_rows(points, count, yoffset,
                      [span](int16_t y) { span(zpolyleft[y], zpolyright[y], y); });
}

void ztracepoly(const polypoint *points, int count, int xoffset, int yoffset, int open) {
    // The fills always close the outline, since a missing side would leave rows with one crossing.
    walk_polygon_outline(
        points, count, xoffset, yoffset, open == 0,
        [](polygon_end from, polygon_end to) { zstrokeline(from.x, from.y, to.x, to.y); });
}
