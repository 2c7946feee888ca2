// Shape files of any content, read both ways the 3D viewers read them into rooms of their sizes:
// the reader must neither crash nor write past a room, and what it accepts must fit its room
// and name only points of the shape.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "shape_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = scratch_file("input.3d");
    write_file(path, data, size);
    for (shape_numbers numbers : {shape_numbers::short_integers, shape_numbers::plain_integers}) {
        std::array<point3d, 9> points{};
        std::array<shape_face, 100> faces{};
        shape_counts counts;
        const std::string problem =
            read_shape_file(path.c_str(), numbers, {points.data(), 9, faces.data(), 100}, counts);
        if (!problem.empty()) continue;
        if (counts.points < 0 || counts.points > 9 || counts.faces < 0 || counts.faces > 100)
            abort();
        for (int f = 0; f < counts.faces; ++f)
            for (int32_t n : faces[f].points)
                if (n < 0 || n >= counts.points) abort();
    }
    return 0;
}
