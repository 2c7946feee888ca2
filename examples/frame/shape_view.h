// What the two 3D viewers share: the changed-rectangle boxes of their work screen, the sort of
// faces far to near and the drawing of one face by its drawing type.
#pragma once

#include <cstdint>
#include <string>

#include "zbk.h"

// A rectangle of screen pixels, both corners inclusive.
struct screen_box {
    int16_t x1, y1, x2, y2;
};
// A box that any point widens.
constexpr screen_box empty_box{319, 199, 0, 0};

void widen_box(screen_box &box, int16_t x, int16_t y);
// Limits each side to the 320x200 screen.
void limit_box(screen_box &box);
// Limits the previous box (keeping the limited values) and fills it with colour 0 on the
// drawing target, the work screen.
void wipe_box(screen_box &previous);
// Copies the union of the two boxes, limited to the screen, from the work screen to the same
// place on the screen; the previous box becomes the current one.
void flush_box(screen_box &previous, const screen_box &current, const block *work);

// An angle above 359 loses 360; then one below 0 gains 360.
int16_t wrap_angle(int angle);

// A shape file the program cannot use ends it with code 1, back in the mode it found (its
// polygon tables and work screen released), with the reason.
[[noreturn]] void end_with_shape_problem(const std::string &problem, block *work, int savedmode);

// Exchange sort of the order list by decreasing depth: the farthest face first, faces of equal
// depth in their order.
template <typename Depth, typename Face>
void sort_far_to_near(const Depth *depths, Face *order, int count) {
    for (int i = 0; i + 1 < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (depths[order[j]] > depths[order[i]]) {
                const Face swapped = order[i];
                order[i] = order[j];
                order[j] = swapped;
            }
}

// Draws a four-point face in the colour of its first point: type 0 its closed outline, 1 flat
// filled, 2 and 3 shaded; any other type draws nothing.
void draw_face(const polypoint (&polygon)[4], int type);
