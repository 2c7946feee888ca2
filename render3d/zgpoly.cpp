// Gouraud-shaded convex polygons: colours stepped along the edges into the shade tables and
// along each row between its two edge colours.
#include "polygon_rows.h"

ZBK_MODULE(zgpoly);

namespace {

// Pixel k gets bits 8-15 of colour + k x step. Only the low 16 bits of the sum decide them, so
// the run is stepped in 16-bit lanes, sixteen pixels at a time (the compiler turns each group
// into a few vector instructions), and the rest one by one.
void fill_shaded_run(uint8_t *pixel, int count, int32_t colour, int32_t step) {
    constexpr int lanes = 16;
    int k = 0;
    if (count >= lanes) {
        uint16_t lane[lanes];
        for (int j = 0; j < lanes; ++j) lane[j] = uint16_t(colour + j * step);
        const uint16_t stride = uint16_t(lanes * step);
        for (; k + lanes <= count; k += lanes) {
            for (int j = 0; j < lanes; ++j) {
                pixel[k + j] = uint8_t(lane[j] >> 8);
                lane[j] = uint16_t(lane[j] + stride);
            }
        }
    }
    for (; k < count; ++k) pixel[k] = uint8_t(uint16_t(colour + k * step) >> 8);
}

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
    const int32_t colour = int32_t(left_colour) * 256 + (first - left) * step;
    fill_shaded_run(target_address(first, as_int16(y)), count, colour, step);
}

void zwalkshadeedge(int x1, int y1, int colour1, int x2, int y2, int colour2) {
    walk_polygon_edge<true>(polygon_end{as_int16(x1), as_int16(y1), as_int16(colour1)},
                            polygon_end{as_int16(x2), as_int16(y2), as_int16(colour2)},
                            store_polygon_row);
}

void zshadepoly(const polypoint *points, int count, int xoffset, int yoffset) {
    reset_polygon_rows();
    walk_polygon_outline(points, count, xoffset, yoffset, true,
                         [](polygon_end from, polygon_end to) {
                             walk_polygon_edge<true>(from, to, store_polygon_row);
                         });
    fill_polygon_rows(points, count, yoffset, [](int16_t y) {
        zshadespan(zpolyleft[y], zpolyright[y], y, zpolyleftshade[y], zpolyrightshade[y]);
    });
}
