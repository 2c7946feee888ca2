// The 3D viewers' files: 3ddemo.pal, a brightness ramp over entries 2-250 (higher is brighter,
// entry 2 still clearly visible) on black, and the shape files mycube.3d (8 points, 6 faces),
// mytri.3d (a square pyramid of 5 points and 5 faces: four triangles, one written a b c a, and
// the base; face values 3, 3, 0, 1, 2) and mycyl.3d (a three-sided prism in two segments: 9
// points, 6 side faces and 2 caps). Each file is read back with the programs' own reader.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "builders.h"
#include "drawing.h"
#include "generator_support.h"
#include "shape_file.h"
#include "zbk.h"

namespace {

namespace fs = std::filesystem;

struct ramp_stop {
    int index;
    int red, green, blue;
};
// Dusky violet, blue, teal, green, gold, near white.
constexpr ramp_stop ramp_stops[] = {{2, 14, 12, 22},   {50, 10, 18, 42},  {100, 8, 38, 38},
                                    {150, 30, 48, 14}, {200, 58, 46, 12}, {250, 63, 62, 54}};

palette_bytes viewer_palette() {
    palette_bytes p{};
    auto store = [&p](int index, int red, int green, int blue) {
        p[3 * index] = uint8_t(red), p[3 * index + 1] = uint8_t(green);
        p[3 * index + 2] = uint8_t(blue);
    };
    store(1, 32, 32, 32);
    for (size_t s = 0; s + 1 < std::size(ramp_stops); ++s) {
        const ramp_stop a = ramp_stops[s], b = ramp_stops[s + 1];
        const int span = b.index - a.index;
        for (int i = a.index; i <= b.index; ++i) {
            const int t = i - a.index;
            store(i, a.red + (b.red - a.red) * t / span, a.green + (b.green - a.green) * t / span,
                  a.blue + (b.blue - a.blue) * t / span);
        }
    }
    for (int i = 251; i < 256; ++i) store(i, 63, 63, 63);
    return p;
}

struct shape_text {
    const char *name;
    const char *words;
    std::vector<point3d> points;
    std::vector<shape_face> faces;
};

shape_text cube() {
    shape_text shape{"mycube.3d", "ZBK shape file cube", {}, {}};
    for (int i = 0; i < 8; ++i) {
        const int16_t x = (i == 1 || i == 2 || i == 5 || i == 6) ? 50 : -50;
        const int16_t y = (i == 2 || i == 3 || i == 6 || i == 7) ? 50 : -50;
        const int16_t z = i < 4 ? -50 : 50;
        shape.points.push_back({x, y, z, int16_t(40 + 30 * i), 0});
    }
    shape.faces = {{{0, 1, 2, 3}, 1}, {{5, 4, 7, 6}, 1}, {{4, 0, 3, 7}, 1},
                   {{1, 5, 6, 2}, 1}, {{4, 5, 1, 0}, 1}, {{3, 2, 6, 7}, 1}};
    return shape;
}

shape_text pyramid() {
    return {"mytri.3d",
            "ZBK shape file pyramid",
            {{0, -60, 0, 250, 0},
             {-50, 40, -50, 60, 0},
             {50, 40, -50, 110, 0},
             {50, 40, 50, 160, 0},
             {-50, 40, 50, 210, 0}},
            {{{0, 1, 2, 2}, 3},
             {{0, 2, 3, 0}, 3},
             {{0, 3, 4, 4}, 0},
             {{0, 4, 1, 1}, 1},
             {{1, 2, 3, 4}, 2}}};
}

// Rings of three points at heights -60, 0 and 60.
shape_text prism() {
    shape_text shape{"mycyl.3d", "ZBK shape file prism", {}, {}};
    constexpr int16_t corners[3][2] = {{0, 50}, {-43, -25}, {43, -25}};
    for (int ring = 0; ring < 3; ++ring)
        for (int j = 0; j < 3; ++j)
            shape.points.push_back({corners[j][0], int16_t(-60 + 60 * ring), corners[j][1],
                                    int16_t(60 + 70 * ring + 20 * j), 0});
    for (int ring = 0; ring < 2; ++ring)
        for (int j = 0; j < 3; ++j) {
            const int next = (j + 1) % 3;
            shape.faces.push_back(
                {{3 * ring + j, 3 * ring + next, 3 * ring + 3 + next, 3 * ring + 3 + j}, 1});
        }
    shape.faces.push_back({{0, 1, 2, 2}, 1});
    shape.faces.push_back({{6, 8, 7, 7}, 1});
    return shape;
}

void write_shape(const fs::path &directory, const shape_text &shape) {
    const fs::path path = directory / shape.name;
    FILE *file = fopen(path.c_str(), "w");
    require(file != nullptr, "cannot create " + path.string());
    fprintf(file, "%s\n%d\n", shape.words, int(shape.points.size()));
    for (const point3d &p : shape.points)
        fprintf(file, "%d %d %d %d %d\n", p.x, p.y, p.z, p.colour, p.extra);
    fprintf(file, "\n%d\n", int(shape.faces.size()));
    for (const shape_face &f : shape.faces)
        fprintf(file, "%d %d %d %d %d\n", f.points[0], f.points[1], f.points[2], f.points[3],
                f.value);
    require(fclose(file) == 0, "cannot write " + path.string());
}

// Reads the file back both ways the programs read it and checks the counts they rely on.
void check_shape(const fs::path &directory, const shape_text &shape, int points, int faces) {
    require(int(shape.points.size()) == points && int(shape.faces.size()) == faces,
            std::string(shape.name) + " must have " + std::to_string(points) + " points and " +
                std::to_string(faces) + " faces");
    const std::string path = (directory / shape.name).string();
    for (shape_numbers numbers : {shape_numbers::short_integers, shape_numbers::plain_integers}) {
        std::array<point3d, 9> read_points{};
        std::array<shape_face, 100> read_faces{};
        shape_counts counts;
        const std::string problem = read_shape_file(
            path.c_str(), numbers, {read_points.data(), 9, read_faces.data(), 100}, counts);
        require(problem.empty(), problem);
        require(counts.points == points && counts.faces == faces,
                path + " reads back with other counts");
    }
}

} // namespace

void write_3d_viewer_files(const fs::path &data_dir) {
    const palette_bytes colours = viewer_palette();
    const fs::path palette_path = data_dir / "3ddemo.pal";
    zwritepalfile(palette_path.c_str(), colours.data());
    palette read_back{};
    zreadpalfile(palette_path.c_str(), read_back);
    require(std::equal(colours.begin(), colours.end(), read_back), "3ddemo.pal reads back changed");

    const shape_text cube_shape = cube(), pyramid_shape = pyramid(), prism_shape = prism();
    for (const shape_text *shape : {&cube_shape, &pyramid_shape, &prism_shape})
        write_shape(data_dir, *shape);
    // demo55 colours faces by fixed point numbers: the cube's 8 points and 6 faces, then the
    // pyramid's 5 and 5; demo54 projects the first 8 points of mytri.3d.
    check_shape(data_dir, cube_shape, 8, 6);
    check_shape(data_dir, pyramid_shape, 5, 5);
    check_shape(data_dir, prism_shape, 9, 8);
}
