// Flat convex polygons: the edge walk into the per-row tables, the fill and the outline.
#include "polygon_rows.h"

ZBK_MODULE(zspoly);

namespace {

// The covered rows as zstrokespan draws them in zcolor. Spans that follow one another in memory
// (whole rows, where the clip columns span the target) are filled as one run.
void paint_default_spans(const polypoint *points, int count, int yoffset) {
    const span_stroker stroke;
    uint8_t *run = nullptr;
    size_t run_length = 0;
    fill_polygon_rows(points, count, yoffset, [&](int16_t y) {
        uint8_t *first;
        const size_t length = stroke.clip(zpolyleft[y], zpolyright[y], y, first);
        if (length == 0) return;
        if (run_length > 0 && first == run + run_length) {
            run_length += length;
            return;
        }
        if (run_length > 0) std::memset(run, stroke.colour, run_length);
        run = first, run_length = length;
    });
    if (run_length > 0) std::memset(run, stroke.colour, run_length);
}

} // namespace

void zwalkedge(int x1, int y1, int x2, int y2) {
    walk_polygon_edge<false>(polygon_end{as_int16(x1), as_int16(y1), 0},
                             polygon_end{as_int16(x2), as_int16(y2), 0});
}

void zpaintpoly(const polypoint *points, int count, int xoffset, int yoffset, zspanroutine span) {
    reset_polygon_rows();
    walk_polygon_outline(
        points, count, xoffset, yoffset, true,
        [](polygon_end from, polygon_end to) { walk_polygon_edge<false>(from, to); });
    // The default span routine is drawn in the loop itself rather than called for each row.
    if (span == nullptr || span == zstrokespan) {
        paint_default_spans(points, count, yoffset);
    } else {
        fill_polygon_rows(points, count, yoffset,
                          [span](int16_t y) { span(zpolyleft[y], zpolyright[y], y); });
    }
}

void ztracepoly(const polypoint *points, int count, int xoffset, int yoffset, int open) {
    walk_polygon_outline(
        points, count, xoffset, yoffset, open == 0,
        [](polygon_end from, polygon_end to) { zstrokeline(from.x, from.y, to.x, to.y); });
}
