// Flat convex polygons: the edge walk into the per-row tables, the fill and the outline.
#include "polygon_rows.h"

// A fill empties the row tables, walks the outline so that store_x records where edges cross each
// row, then passes those pairs to a span routine.
ZBK_MODULE(zspoly);

namespace {

// Bytes of the target filled in zcolor, where a fill that starts where the last one ended
// joins it: the spans of whole rows go as one run.
class joined_fill {
  public:
    explicit joined_fill(uint8_t colour) : colour_(colour) {}
    ~joined_fill() { finish(); }
    joined_fill(const joined_fill &) = delete;
    joined_fill &operator=(const joined_fill &) = delete;

    void add(uint8_t *first, size_t length) {
        if (length_ > 0 && first == run_ + length_) {
            length_ += length;
            return;
        }
        finish();
        run_ = first, length_ = length;
    }

  private:
    void finish() {
        if (length_ > 0) std::memset(run_, colour_, length_);
        length_ = 0;
    }
    uint8_t colour_;
    uint8_t *run_ = nullptr;
    size_t length_ = 0;
};

#ifdef __SSE2__
// Whether rows y to y + 7 all span the target's whole width (clipped to the clip columns, which
// must span it too), making zpolyright equal to zpolyleft where only one edge reached a row.
bool eight_whole_rows(int y, const span_stroker &stroke) {
    const auto load = [](const int16_t *at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    };
    const __m128i empty = _mm_set1_epi16(zpolyempty);
    const __m128i left = load(zpolyleft + y), right = load(zpolyright + y);
    const __m128i left_empty = _mm_cmpeq_epi16(left, empty);
    const __m128i right_empty = _mm_cmpeq_epi16(right, empty);
    const __m128i other =
        _mm_or_si128(_mm_and_si128(right_empty, left), _mm_andnot_si128(right_empty, right));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(zpolyright + y), other);
    const __m128i low = _mm_min_epi16(left, other), high = _mm_max_epi16(left, other);
    const __m128i whole = _mm_andnot_si128(
        left_empty,
        _mm_and_si128(_mm_cmpgt_epi16(_mm_set1_epi16(int16_t(stroke.clip_left + 1)), low),
                      _mm_cmpgt_epi16(high, _mm_set1_epi16(int16_t(stroke.clip_right - 1)))));
    return _mm_movemask_epi8(whole) == 0xFFFF;
}
#endif

// The covered rows as zstrokespan draws them in zcolor. Where the clip columns span the target,
// eight rows that each reach both edges are one run of bytes, found in one step.
void paint_default_spans(const polypoint *points, int count, int yoffset) {
    const span_stroker stroke;
    joined_fill fill(stroke.colour);
    const auto row = [&](int y) {
        if (!prepare_polygon_row(y)) return;
        uint8_t *first;
        if (const size_t length = stroke.clip(zpolyleft[y], zpolyright[y], y, first))
            fill.add(first, length);
    };
    const row_range rows = polygon_row_range(points, count, yoffset);
    int y = rows.first;
#ifdef __SSE2__
    if (stroke.clip_left == 0 && stroke.clip_right == stroke.pitch - 1) {
        for (; y + 7 <= rows.last; y += 8) {
            if (eight_whole_rows(y, stroke))
                fill.add(stroke.bits + int32_t(y) * stroke.pitch, size_t(8) * size_t(stroke.pitch));
            else
                for (int k = 0; k < 8; ++k) row(y + k);
        }
    }
#endif
    for (; y <= rows.last; ++y) row(y);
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
    // The fills always close the outline, since a missing side would leave rows with one crossing.
    walk_polygon_outline(
        points, count, xoffset, yoffset, open == 0,
        [](polygon_end from, polygon_end to) { zstrokeline(from.x, from.y, to.x, to.y); });
}
