// Example 55: a cube, a pyramid and a prism, read from three shape files, bounce around a box in
// front of the viewer and start to spin when they hit its walls. The user picks wireframe, flat
// fill, shading by depth or shading with the files' own colours. Every frame draws all faces far
// to near into a work screen and copies only the areas the objects covered in this or the last
// frame to the screen. A key ends the program, which prints its timing report.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frame.h"
#include "shape_file.h"
#include "shape_view.h"
#include "zbk.h"

namespace {

constexpr int objects = 3;
constexpr int points_per_object = 9;
constexpr int screen_points = 90;
constexpr int face_room = 200;  // the point and value tables
constexpr int most_faces = 100; // the depth and order tables: all objects together
constexpr int hundred_hertz = 11931;

// One bouncing object: its points in its own list, projected into the common screen-point list
// from vertexbase on.
struct shape_object {
    int16_t vertexcount = 0, vertexbase = 0;
    int16_t x = 0, y = 0, z = 0;
    int16_t velocityx = 0, velocityy = 0, velocityz = 0; // steps of 4 pixels
    int16_t spin1 = 0, spin2 = 0, spin3 = 0;             // degrees a frame
    int16_t angle1 = 0, angle2 = 0, angle3 = 0;
    screen_box previous{}, current{};
};

int16_t savedmode;
int16_t renderingtype;
int32_t framecount;
palette colours;
block *workscreen;

point3d cubelist[points_per_object], trilist[points_per_object], cyllist[points_per_object];
point3d *const pointlists[objects] = {cubelist, trilist, cyllist};
shape_object shapes[objects] = {
    {.velocityx = 1, .velocityy = 1, .velocityz = -1},
    {.velocityx = -1, .velocityy = 1, .velocityz = 1},
    {.velocityx = 1, .velocityy = -1, .velocityz = 1},
};

int16_t facevertices[face_room][4]; // numbers in the common screen-point list
int16_t facevalues[face_room];
int16_t faceobjects[face_room];
int16_t facedepths[most_faces];
int16_t faceorder[most_faces];
int16_t facecount;
screenpoint screenpoints[screen_points];
polypoint facepolygon[4];

void print_introduction() {
    print_example_title(55);
    printf("3d Object Demo #2\n\n");
    printf("Choose your rendering type:\n");
    printf("0: Wireframe\n");
    printf("1: Solid\n");
    printf("2: Gouraud\n");
    printf("3: Set Gouraud\n");
}

int16_t ask_rendering_type() {
    int answer = 0;
    scanf("%i", &answer);
    return as_int16(answer);
}

// Type 2 shows depth: a blue ramp in 0-63 and blue to white in 64-255.
void shade_palette_by_depth() {
    for (int i = 0; i < 64; ++i) zstorergb(uint8_t(i), 0, 0, uint8_t(i), colours);
    for (int i = 64; i < 256; ++i) {
        const uint8_t level = uint8_t((i - 64) / 2);
        zstorergb(uint8_t(i), level, level, 63, colours);
    }
}

void loadshape(const char *filename, point3d *pointlist, int objectnumber) {
    shape_object &object = shapes[objectnumber];
    object.vertexbase = 0;
    for (int lower = 0; lower < objectnumber; ++lower)
        object.vertexbase = as_int16(object.vertexbase + shapes[lower].vertexcount);
    shape_face faces[most_faces];
    shape_counts counts;
    const std::string problem =
        read_shape_file(filename, shape_numbers::short_integers,
                        {pointlist, points_per_object, faces, most_faces - facecount}, counts);
    if (!problem.empty()) end_with_shape_problem(problem, workscreen, savedmode);
    object.vertexcount = as_int16(counts.points);
    for (int j = 0; j < counts.faces; ++j) {
        const int f = facecount + j;
        for (int k = 0; k < 4; ++k)
            facevertices[f][k] = as_int16(faces[j].points[k] + object.vertexbase);
        facevalues[f] = as_int16(faces[j].value);
        faceobjects[f] = as_int16(objectnumber);
    }
    facecount = as_int16(facecount + counts.faces);
}

void resetboxes() {
    for (shape_object &object : shapes) object.current = empty_box;
}

void wipeboxes() {
    for (shape_object &object : shapes) wipe_box(object.previous);
}

// An object turns about an axis from the first time it hits a wall across it, the other way
// at the opposite wall.
void bounceshapes() {
    for (shape_object &o : shapes) {
        o.x = as_int16(o.x + 4 * o.velocityx);
        o.y = as_int16(o.y + 4 * o.velocityy);
        o.z = as_int16(o.z + 4 * o.velocityz);
        if (o.x > 400) o.velocityx = -1, o.spin1 = -4;
        if (o.y > 200) o.velocityy = -1, o.spin2 = -4;
        if (o.z > -100) o.velocityz = -1, o.spin3 = -4;
        if (o.x < -400) o.velocityx = 1, o.spin1 = 4;
        if (o.y < -200) o.velocityy = 1, o.spin2 = 4;
        if (o.z < -1900) o.velocityz = 1, o.spin3 = 4;
    }
}

void spinshapes() {
    for (int n = 0; n < objects; ++n) {
        shape_object &o = shapes[n];
        o.angle1 = wrap_angle(o.angle1 + o.spin1);
        o.angle2 = wrap_angle(o.angle2 + o.spin2);
        o.angle3 = wrap_angle(o.angle3 + o.spin3);
        zchooseangles(o.angle1, o.angle2, o.angle3);
        zobjectx = o.x, zobjecty = o.y, zobjectz = o.z;
        zprojectpoints(pointlists[n], screenpoints + o.vertexbase, o.vertexcount);
    }
}

// A repeated point counts twice.
void averagedepths() {
    for (int f = 0; f < facecount; ++f) {
        faceorder[f] = as_int16(f);
        int16_t sum = 0;
        for (int16_t v : facevertices[f]) sum = as_int16(sum + screenpoints[v].depth);
        facedepths[f] = as_int16(sum / 4);
    }
}

void sortfaces() {
    sort_far_to_near(facedepths, faceorder, facecount);
}

// The colour of a point for the rendering type: types 2 by its depth, near points brighter; the
// others the point's own colour from its shape file.
int16_t point_colour(const screenpoint &point) {
    if (renderingtype == 2) return as_int16(std::clamp(255 - point.depth / 7, 2, 250));
    return point.colour;
}

void drawfaces() {
    for (int n = 0; n < facecount; ++n) {
        const int f = faceorder[n];
        screen_box &box = shapes[faceobjects[f]].current;
        for (int k = 0; k < 4; ++k) {
            const screenpoint &point = screenpoints[facevertices[f][k]];
            facepolygon[k] = {point.sx, point.sy, point_colour(point), 0};
            widen_box(box, point.sx, point.sy);
        }
        draw_face(facepolygon, facevalues[f]);
    }
}

void flushboxes() {
    for (shape_object &object : shapes) flush_box(object.previous, object.current, workscreen);
}

void play_one_frame() {
    resetboxes();
    wipeboxes();
    bounceshapes();
    spinshapes();
    averagedepths();
    sortfaces();
    drawfaces();
    flushboxes();
}

} // namespace

int main() {
    savedmode = as_int16(zreadvideomode());
    require_vga_or_exit_0();
    print_introduction();
    renderingtype = ask_rendering_type();

    zstartvga();
    zmaketrig();
    zreservepoly(ztargetheight);
    workscreen = zgrabblock(0, 0, 319, 199);
    zreadpalfile("3ddemo.pal", colours);
    if (renderingtype == 2) shade_palette_by_depth();
    zpushpalette(0, 255, colours);

    loadshape("mycube.3d", cubelist, 0);
    loadshape("mytri.3d", trilist, 1);
    loadshape("mycyl.3d", cyllist, 2);
    for (int f = 0; f < facecount; ++f) facevalues[f] = renderingtype;
    for (shape_object &o : shapes) {
        o.x = as_int16(rand() % 400 - 200);
        o.y = as_int16(rand() % 200 - 100);
        o.z = as_int16(-(rand() % 1800 + 100));
    }

    zselecttarget(workscreen);
    elapsedticks = 0;
    zhooktimer();
    zattachtick(countelapsed, hundred_hertz);

    framecount = 0;
    do {
        play_one_frame();
        ++framecount;
    } while (!kbhit());

    zdetachtick();
    zunhooktimer();
    zreleasepoly();
    zdiscardblock(workscreen);
    zswitchvideomode(savedmode);
    print_report_r1_whole_seconds(elapsedticks, framecount);
    return 0;
}
