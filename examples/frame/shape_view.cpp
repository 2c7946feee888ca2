/*
 * Keeps each frame's redrawing to the rectangle that changed. The cycle is to wipe the previous
 * box on the work screen, widen a fresh box with the new points while the faces are drawn, then
 * let flush_box show the result and store the new box as the previous one for the next frame.
 */
#include "shape_view.h"

#include <algorithm>
#include <cstdlib>

void widen_box(screen_box &box, int16_t x, int16_t y) {
    box.x1 = std::min(box.x1, x);
    box.x2 = std::max(box.x2, x);
    box.y1 = std::min(box.y1, y);
    box.y2 = std::max(box.y2, y);
}

void limit_box(screen_box &box) {
    box.x1 = std::max<int16_t>(box.x1, 0);
    box.y1 = std::max<int16_t>(box.y1, 0);
    box.x2 = std::min<int16_t>(box.x2, 319);
    box.y2 = std::min<int16_t>(box.y2, 199);
}

void wipe_box(screen_box &previous) {
    limit_box(previous);
    zpickcolor(0);
    zfillbox(previous.x1, previous.y1, previous.x2, previous.y2);
}

void flush_box(screen_box &previous, const screen_box &current, const block *work) {
    // The old rectangle is included because its wiped pixels must reach the screen too; copying
    // just the current one would leave traces of the last picture.
    screen_box both{std::min(previous.x1, current.x1), std::min(previous.y1, current.y1),
                    std::max(previous.x2, current.x2), std::max(previous.y2, current.y2)};
    limit_box(both);
    // The destination is the box's top-left corner, whichever order its corners are in.
    zcopyregion(both.x1, both.y1, both.x2, both.y2, work, std::min(both.x1, both.x2),
                std::min(both.y1, both.y2), nullptr);
    previous = current;
}

void draw_face(const polypoint (&polygon)[4], int type) {
    zpickcolor(uint8_t(polygon[0].colour));
    switch (type) {
    case 0:
        ztracepoly(polygon, 4, 0, 0, 0);
        break;
    case 1:
        zpaintpoly(polygon, 4, 0, 0, nullptr);
        break;
    case 2:
    case 3:
        zshadepoly(polygon, 4, 0, 0);
        break;
    default:
        break;
    }
}

int16_t wrap_angle(int angle) {
    // At most one turn is taken off or added, 365 giving 5 and -10 giving 350, so the angle must
    // lie between -360 and 719.
    if (angle > 359) angle -= 360;
    if (angle < 0) angle += 360;
    return as_int16(angle);
}

void end_with_shape_problem(const std::string &problem, block *work, int savedmode) {
    zreleasepoly();
    zdiscardblock(work);
    zswitchvideomode(savedmode);
    printf("%s", problem.c_str());
    exit(1);
}
