/*
 * Reads a text shape file into arrays the caller provides and returns an empty string on success
 * or a printable message on failure. The entry function opens the file and pairs a number type
 * with its scan formats; the reader then takes four words, the point count, the points, the face
 * count and the faces, strictly in that order. Each count is checked against the caller's room
 * before anything is stored under it.
 */
#include "shape_file.h"

#include <cstdio>
#include <memory>

namespace {

// unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose, and
// every return path closes the file.
struct file_closer {
    void operator()(FILE *file) const { fclose(file); }
};
using open_file = std::unique_ptr<FILE, file_closer>;

// The format strings of the two flavours; the words are skipped without being stored, so no
// word is too long for a buffer.
struct shape_formats {
    const char *count;
    const char *point;
    const char *face_count;
    const char *face_point;
    const char *face_value;
};
// The conversions must match the reader's Number: %hd writes 16 bits and %d writes 32, so a
// swapped pair would store the wrong size.
constexpr shape_formats short_formats{"%hd\n", "%hd %hd %hd %hd %hd\n", "\n%hd\n", "%hd ", "%hd\n"};
constexpr shape_formats plain_formats{"%d\n", "%d %d %d %d %d\n", "\n%d\n", "%d ", "%d "};

template <typename Number> struct shape_reader {
    FILE *file;
    const shape_formats &formats;
    std::string name;

    bool number(const char *format, int32_t &value) {
        // Scans into the type the format expects and then widens, so the callers handle int32_t in
        // both flavours.
        Number n = 0;
        if (fscanf(file, format, &n) != 1) return false;
        value = n;
        return true;
    }

    bool point(point3d &p) {
        Number x, y, z, colour, extra;
        if (fscanf(file, formats.point, &x, &y, &z, &colour, &extra) != 5) return false;
        // Assigned only once all five numbers are read, so a broken line leaves the point as it
        // was.
        p = {int16_t(x), int16_t(y), int16_t(z), int16_t(colour), int16_t(extra)};
        return true;
    }

    std::string ends_early() const {
        return "Shape file " + name + " ends early or holds something other than a number.\n";
    }

    std::string too_many(int32_t count, const char *what, int most) const {
        return "Shape file " + name + " has " + std::to_string(count) + " " + what +
               ": it must have 0 to " + std::to_string(most) + ".\n";
    }

    std::string read(const shape_room &room, shape_counts &counts) {
        // Skipped words do not add to fscanf's result, so %n is the proof that all four were
        // there: it is reached only after the fourth, and otherwise words_end stays -1.
        int words_end = -1;
        if (fscanf(file, "%*s %*s %*s %*s%n", &words_end) < 0 || words_end < 0) return ends_early();
        int32_t points = 0;
        if (!number(formats.count, points)) return ends_early();
        if (points < 0 || points > room.most_points)
            return too_many(points, "points", room.most_points);
        for (int i = 0; i < points; ++i)
            if (!point(room.points[i])) return ends_early();
        int32_t faces = 0;
        if (!number(formats.face_count, faces)) return ends_early();
        if (faces < 0 || faces > room.most_faces) return too_many(faces, "faces", room.most_faces);
        for (int f = 0; f < faces; ++f) {
            shape_face &face = room.faces[f];
            for (int32_t &n : face.points) {
                if (!number(formats.face_point, n)) return ends_early();
                // Keeps every stored index usable on the point array: with 8 points, 7 passes and
                // 8 is refused. With no points, any face fails here.
                if (n < 0 || n >= points)
                    return "Shape file " + name + ": face " + std::to_string(f) + " names point " +
                           std::to_string(n) + ", but its points are 0 to " +
                           std::to_string(points - 1) + ".\n";
            }
            if (!number(formats.face_value, face.value)) return ends_early();
        }
        // Set last, so after an error the caller's counts are unchanged although the arrays may be
        // partly filled.
        counts = {points, faces};
        return {};
    }
};

} // namespace

std::string read_shape_file(const char *filename, shape_numbers numbers, const shape_room &room,
                            shape_counts &counts) {
    const open_file file(fopen(filename, "rt"));
    if (!file) return std::string("Cannot open shape file ") + filename + ".\n";
    if (numbers == shape_numbers::short_integers)
        return shape_reader<int16_t>{file.get(), short_formats, filename}.read(room, counts);
    return shape_reader<int32_t>{file.get(), plain_formats, filename}.read(room, counts);
}
