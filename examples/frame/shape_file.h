// The 3D viewers' shape files (.3d): text read with the standard formatted input as four words,
// the point count N, N points of five numbers (x, y, z, colour, extra), the face count M and M
// faces of five numbers (four point numbers, then the face value). Every count, every point
// number and the end of the file are checked, so a malformed file never writes past a table.
#pragma once

#include <cstdint>
#include <string>

#include "zbk.h"

struct shape_face {
    int32_t points[4]; // numbers of the face's points within its file
    int32_t value;     // the face's drawing type
};

// Room the reader may fill.
struct shape_room {
    point3d *points;
    int most_points;
    shape_face *faces;
    int most_faces;
};

struct shape_counts {
    int points = 0;
    int faces = 0;
};

// How the file's numbers are read: as short integers ("%hd", demo55) or as plain integers
// ("%d", demo54; each point field keeps the low 16 bits).
enum class shape_numbers { short_integers, plain_integers };

// Reads the shape file into the room. Returns an empty text on success, otherwise the message
// that tells the user what is wrong with the file (the room may then hold part of it).
std::string read_shape_file(const char *filename, shape_numbers numbers, const shape_room &room,
                            shape_counts &counts);
