// The sine and cosine tables and the rotation and perspective projection of points.
#include <gtest/gtest.h>

#include <tuple>

#include "canvas.h"
#include "own_process.h"

namespace {

// A 320x200 target, the tables made, all angles 0 and the positions at their start values.
class projection : public testing::Test {
  protected:
    void SetUp() override {
        virtual_pc::use_virtual_clock();
        zmaketrig();
        zchooseangles(0, 0, 0);
        zobjectx = zobjecty = zobjectz = 0;
        zeyex = zeyey = 0;
        zeyez = 700;
    }
    screenpoint project(point3d p) {
        screenpoint s{};
        zprojectpoints(&p, &s, 1);
        return s;
    }
    canvas screen_{320, 200};
};

// Where a point lands and at what depth, for comparing two projections.
std::tuple<int, int, int> place(const screenpoint &s) {
    return {s.sx, s.sy, s.depth};
}

TEST(zmaketrig, uses_the_shortened_pi_and_truncates) {
    virtual_pc::use_virtual_clock();
    zmaketrig();
    EXPECT_EQ(zsintable[0], 0);
    EXPECT_EQ(zcostable[0], 16384);
    EXPECT_EQ(zsintable[90], 16383);
    EXPECT_EQ(zcostable[180], -16383);
    EXPECT_EQ(zsintable[180], 1);
    EXPECT_EQ(zcostable[270], -2);
    EXPECT_EQ(zsintable[270], -16383);
}

TEST(zprojectpoints, before_any_angles_are_chosen_every_point_lands_on_the_centre) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    canvas screen(320, 200);
    zmaketrig();
    point3d points[2] = {{100, -50, 30, 5, 6}, {-70, 80, -20, 7, 8}};
    screenpoint projected[2];
    zprojectpoints(points, projected, 2);
    for (const screenpoint &s : projected) {
        EXPECT_EQ(s.sx, 160);
        EXPECT_EQ(s.sy, 100);
        EXPECT_EQ(s.depth, 700);
    }
}

struct projected_case {
    point3d point;
    int16_t sx, sy, depth;
};

TEST_F(projection, places_points_by_their_distance_from_the_viewer) {
    const projected_case cases[] = {
        {{0, 0, 0, 0, 0}, 160, 100, 700},       {{100, 0, 0, 0, 0}, 104, 100, 700},    // F = 6276
        {{0, 100, 0, 0, 0}, 160, 44, 700},      {{100, 0, 300, 0, 0}, 121, 100, 1000}, // F = 5594
        {{-100, -100, 0, 0, 0}, 216, 156, 700},
    };
    for (const projected_case &c : cases) {
        const screenpoint s = project(c.point);
        EXPECT_EQ(s.sx, c.sx) << c.point.x << "," << c.point.y << "," << c.point.z;
        EXPECT_EQ(s.sy, c.sy) << c.point.x << "," << c.point.y << "," << c.point.z;
        EXPECT_EQ(s.depth, c.depth) << c.point.x << "," << c.point.y << "," << c.point.z;
    }
}

TEST_F(projection, copies_colour_and_extra_and_applies_the_positions) {
    zobjectx = 10, zobjecty = -20, zobjectz = 300;
    zeyex = 110, zeyey = 0, zeyez = 1000;
    // xt = 0 + 110 - 10 = 100, yt = 0 + 0 + 20 = 20, depth = 0 - 300 + 1000 = 700.
    const screenpoint s = project({0, 0, 0, 42, -3});
    EXPECT_EQ(s.sx, 104);
    EXPECT_EQ(s.sy, 100 + 20 + (-20 * 6276) / 4000);
    EXPECT_EQ(s.depth, 700);
    EXPECT_EQ(s.colour, 42);
    EXPECT_EQ(s.extra, -3);
}

// A point in the viewer's own plane (depth 0), or one step in front of it (depth -1, which
// would divide by zero), lands where a point at depth 1 does.
TEST_F(projection, depths_of_0_and_minus_1_are_projected_as_depth_1) {
    zeyez = 1;
    const screenpoint at_one = project({30, 20, 0, 0, 0});
    for (int16_t eye : {int16_t(0), int16_t(-1)}) {
        zeyez = eye;
        const screenpoint s = project({30, 20, 0, 0, 0});
        EXPECT_EQ(s.depth, eye);
        EXPECT_EQ(s.sx, at_one.sx);
        EXPECT_EQ(s.sy, at_one.sy);
    }
}

// zchooseangles(90, 0, 0) turns (100, 0, 0) about the z axis into (0, 99, 0).
TEST_F(projection, a_quarter_turn_about_the_z_axis) {
    zchooseangles(90, 0, 0);
    const screenpoint turned = project({100, 0, 0, 0, 0});
    zchooseangles(0, 0, 0);
    EXPECT_EQ(place(turned), place(project({0, 99, 0, 0, 0})));
}

// An angle outside 0-359 turns as the same angle modulo 360 would, never reading past a table.
TEST_F(projection, angles_outside_a_turn_are_taken_modulo_360) {
    zchooseangles(450, -270, 720);
    const screenpoint wrapped = project({30, 40, 50, 0, 0});
    zchooseangles(90, 90, 0);
    EXPECT_EQ(place(wrapped), place(project({30, 40, 50, 0, 0})));
}

// A half turn about the y axis sends x and z to their negatives (less the tables' rounding); a
// quarter turn about the x axis sends y into depth.
TEST_F(projection, turns_about_the_y_and_x_axes) {
    zchooseangles(0, 180, 0);
    const screenpoint half = project({0, 0, 100, 0, 0});
    EXPECT_EQ(half.depth, 700 + (100 * -16383 >> 14));
    zchooseangles(0, 0, 90);
    const screenpoint quarter = project({0, 100, 0, 0, 0});
    EXPECT_EQ(quarter.depth, 700 + (100 * 16383 >> 14));
    EXPECT_EQ(quarter.sy, 100 + (100 * zcostable[90] >> 14));
}

} // namespace
