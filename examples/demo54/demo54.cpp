// Example 54: one solid object, read from a shape file, drifts inside a box in front of the
// viewer. Number keys turn it about its three axes, + and - move the viewer away and closer, Q
// ends the program; the last key pressed keeps acting every frame until another replaces it.
// Each frame draws the faces far to near into a work screen, each with the drawing type its
// file gives it, and copies the area the object covered in this or the last frame to the screen
// once per vertical retrace.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "frame.h"
#include "shape_file.h"
#include "shape_view.h"
#include "zbk.h"

namespace {

constexpr int room_for_points = 9;
constexpr int projected_points = 8;
constexpr int face_room = 200;  // the point and value tables
constexpr int most_faces = 100; // the depth and order tables

int16_t savedmode;
palette colours;
block *workscreen;

point3d pointlist[room_for_points];
screenpoint screenpoints[room_for_points];
int32_t facevertices[face_room][4];
int32_t facevalues[face_room];
int32_t facedepths[most_faces];
int32_t faceorder[most_faces];
int32_t facecount;
polypoint facepolygon[4];

int16_t angle1 = 0, angle2 = 180, angle3 = 180;
int16_t x, y, z;
int16_t velocityx = 1, velocityy = 1, velocityz = 1; // steps of 4 pixels
screen_box previous, current;
uint8_t lastkey;

void print_introduction() {
    print_example_title(54);
    printf("A simple 3D object is shown on the screen.\n");
    printf("You can use the following keys:.\n");
    printf("+  Move backwards\n");
    printf("-  Move forwards\n");
    printf("8  Increase X rotation\n");
    printf("7  Decrease X rotation\n");
    printf("5  Increase Y rotation\n");
    printf("4  Decrease Y rotation\n");
    printf("2  Increase Z rotation\n");
    printf("1  Decrease Z rotation\n");
    printf("q  Quits the program\n");
    printf("\n\nPress any key to continue.\n");
}

void loadshape(const char *filename) {
    shape_face faces[most_faces];
    shape_counts counts;
    const std::string problem =
        read_shape_file(filename, shape_numbers::plain_integers,
                        {pointlist, room_for_points, faces, most_faces}, counts);
    if (!problem.empty()) end_with_shape_problem(problem, workscreen, savedmode);
    facecount = counts.faces;
    for (int f = 0; f < facecount; ++f) {
        std::copy_n(faces[f].points, 4, facevertices[f]);
        facevalues[f] = faces[f].value;
    }
}

void wipebox() {
    wipe_box(previous);
}

void flushbox() {
    flush_box(previous, current, workscreen);
}

void driftshape() {
    x = as_int16(x + 4 * velocityx);
    y = as_int16(y + 4 * velocityy);
    z = as_int16(z + 4 * velocityz);
    if (x > 400) velocityx = -1;
    if (y > 200) velocityy = -1;
    if (z > -100) velocityz = -1;
    if (x < -400) velocityx = 1;
    if (y < -200) velocityy = 1;
    if (z < -900) velocityz = 1;
    zobjectx = x, zobjecty = y, zobjectz = z;
}

// The mean depth of the face's points, a point repeated next to itself counted once.
void averagedepths() {
    for (int f = 0; f < facecount; ++f) {
        faceorder[f] = f;
        int32_t sum = screenpoints[facevertices[f][0]].depth, count = 1;
        for (int k = 1; k < 4; ++k) {
            if (facevertices[f][k] == facevertices[f][k - 1]) continue;
            sum += screenpoints[facevertices[f][k]].depth;
            ++count;
        }
        facedepths[f] = sum / count;
    }
}

void sortfaces() {
    sort_far_to_near(facedepths, faceorder, facecount);
}

// Type 3 faces take their points' own colours; all others colour by depth, near points
// brighter.
int16_t point_colour(const screenpoint &point, int32_t type) {
    if (type == 3) return point.colour;
    return as_int16(std::clamp<int>(as_int16(175 - point.depth), 2, 250));
}

void drawfaces() {
    for (int n = 0; n < facecount; ++n) {
        const int f = faceorder[n];
        for (int k = 0; k < 4; ++k) {
            const screenpoint &point = screenpoints[facevertices[f][k]];
            facepolygon[k] = {point.sx, point.sy, point_colour(point, facevalues[f]), 0};
            widen_box(current, point.sx, point.sy);
        }
        draw_face(facepolygon, facevalues[f]);
    }
}

void steershape() {
    if (kbhit()) lastkey = uint8_t(toupper(getch()));
    switch (lastkey) {
    case '+':
        zeyez = std::min<int16_t>(as_int16(zeyez + 50), 3000);
        break;
    case '-':
        zeyez = std::max<int16_t>(as_int16(zeyez - 50), 200);
        break;
    case '8':
        angle1 += 5;
        break;
    case '7':
        angle1 -= 5;
        break;
    case '5':
        angle2 += 5;
        break;
    case '4':
        angle2 -= 5;
        break;
    case '2':
        angle3 += 5;
        break;
    case '1':
        angle3 -= 5;
        break;
    default:
        break;
    }
    angle1 = wrap_angle(angle1);
    angle2 = wrap_angle(angle2);
    angle3 = wrap_angle(angle3);
}

void play_one_frame() {
    zselecttarget(workscreen);
    current = empty_box;
    wipebox();
    zchooseangles(angle1, angle2, angle3);
    driftshape();
    zprojectpoints(pointlist, screenpoints, projected_points);
    averagedepths();
    sortfaces();
    drawfaces();
    steershape();
    zawaitretrace();
    flushbox();
}

} // namespace

int main() {
    require_vga_or_exit_0();
    print_introduction();
    wait_for_key();
    savedmode = as_int16(zreadvideomode());

    zstartvga();
    zmaketrig();
    zreservepoly(ztargetheight);
    workscreen = zgrabblock(0, 0, 319, 199);
    zreadpalfile("3ddemo.pal", colours);
    zpushpalette(0, 255, colours);
    loadshape("mytri.3d");

    do play_one_frame();
    while (lastkey != 'Q');

    zreleasepoly();
    zdiscardblock(workscreen);
    zswitchvideomode(savedmode);
    return 0;
}
