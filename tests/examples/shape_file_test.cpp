// The 3D viewers' shape-file reader: what it reads from a good file, and the message it gives
// for each kind of malformed file without writing past the room it was given.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "scratch_files.h"
#include "shape_file.h"

namespace {

// Four title words come first, then the point count, five numbers a point, the face count and five
// numbers a face. Point 3 is "50 40 50 160 7": x 50, y 40, z 50, colour 160, extra 7. Face 0 is "0
// 1 2 2 3": corners 0, 1, 2 and 2 again, then value 3.
const std::string pyramid = "ZBK shape file pyramid\n"
                            "5\n"
                            "0 -60 0 250 0\n"
                            "-50 40 -50 60 0\n"
                            "50 40 -50 110 0\n"
                            "50 40 50 160 7\n"
                            "-50 40 50 210 0\n"
                            "\n"
                            "2\n"
                            "0 1 2 2 3\n"
                            "1 2 3 4 0\n";

// Room for three points and two faces, each followed by a guard entry the reader must not
// reach.
struct guarded_room {
    std::array<point3d, 4> points{};
    std::array<shape_face, 3> faces{};
    // The guards hold 11, a number that none of the malformed texts contains, so a fourth point or
    // a third face copied from the file would change them.
    guarded_room() {
        points[3] = {11, 11, 11, 11, 11};
        faces[2] = {{11, 11, 11, 11}, 11};
    }
    // The room is stated as one point and one face less than the arrays hold. The pointers lead
    // into this object, so it must outlive their use.
    shape_room room() { return {points.data(), 3, faces.data(), 2}; }
    bool guards_intact() const {
        return points[3].x == 11 && points[3].extra == 11 && faces[2].points[0] == 11 &&
               faces[2].value == 11;
    }
};

// The text goes to the file byte for byte, with no line end added, so a case can stop in the
// middle of an item. Reading is finished before the scratch directory goes out of scope.
std::string read_text(const std::string &text, shape_numbers numbers, shape_room room,
                      shape_counts &counts) {
    scratch_directory files;
    const std::string path =
        files.write("shape.3d", std::vector<uint8_t>(text.begin(), text.end()));
    return read_shape_file(path.c_str(), numbers, room, counts);
}

// The numbers of the pyramid all fit in 16 bits, so both flavours must give the same result.
TEST(shape_file, reads_points_and_faces_in_both_number_flavours) {
    for (shape_numbers numbers : {shape_numbers::short_integers, shape_numbers::plain_integers}) {
        std::array<point3d, 9> points{};
        std::array<shape_face, 100> faces{};
        shape_counts counts;
        // An empty message means success.
        EXPECT_EQ(read_text(pyramid, numbers, {points.data(), 9, faces.data(), 100}, counts), "");
        EXPECT_EQ(counts.points, 5);
        EXPECT_EQ(counts.faces, 2);
        EXPECT_EQ(points[3].x, 50);
        EXPECT_EQ(points[3].colour, 160);
        EXPECT_EQ(points[3].extra, 7);
        EXPECT_EQ(points[1].y, 40);
        EXPECT_EQ(faces[1].points[3], 4);
        EXPECT_EQ(faces[0].value, 3);
    }
}

// Items are separated by any white space, on any lines; the words may be of any length.
TEST(shape_file, takes_any_white_space_and_long_words) {
    // The four title words are the 200 letters, b, c and d. Then come one point (1 2 3 4 5), one
    // face (0 0 0 0) and its value 9, which ends the file with no white space behind it.
    const std::string text = std::string(200, 'w') + " b\tc\n\nd 1 1 2 3 4 5 1 0 0 0 0 9";
    std::array<point3d, 9> points{};
    std::array<shape_face, 100> faces{};
    shape_counts counts;
    EXPECT_EQ(read_text(text, shape_numbers::short_integers, {points.data(), 9, faces.data(), 100},
                        counts),
              "");
    EXPECT_EQ(counts.points, 1);
    EXPECT_EQ(points[0].extra, 5);
    EXPECT_EQ(faces[0].value, 9);
}

// 70000 - 65536 = 4464 and -70000 + 65536 = -4464, so x and y wrap instead of the file being
// refused.
TEST(shape_file, plain_integers_keep_the_low_16_bits_of_each_point_field) {
    std::array<point3d, 9> points{};
    std::array<shape_face, 100> faces{};
    shape_counts counts;
    EXPECT_EQ(read_text("a b c d 1 70000 -70000 0 0 0 0", shape_numbers::plain_integers,
                        {points.data(), 9, faces.data(), 100}, counts),
              "");
    EXPECT_EQ(points[0].x, int16_t(70000));
    EXPECT_EQ(points[0].y, int16_t(-70000));
}

struct malformed_case {
    const char *name;
    std::string text;
    std::string message; // after "Shape file <path>"
};

// The limits quoted in the messages are those of guarded_room: 0 to 3 points and 0 to 2 faces.
// Point numbers are checked against the count in the file, not the room: with 2 points, number 2
// is refused though the room has a place for it.
const malformed_case malformed[] = {
    {"empty", "", " ends early or holds something other than a number.\n"},
    {"only_three_words", "a b c", " ends early or holds something other than a number.\n"},
    {"no_point_count", "a b c d", " ends early or holds something other than a number.\n"},
    {"points_cut_short", "a b c d 2 1 2 3 4 5 6 7",
     " ends early or holds something other than a number.\n"},
    {"a_word_for_a_number", "a b c d 1 1 2 x 4 5 0",
     " ends early or holds something other than a number.\n"},
    {"no_face_count", "a b c d 1 1 2 3 4 5",
     " ends early or holds something other than a number.\n"},
    {"faces_cut_short", "a b c d 1 1 2 3 4 5 1 0 0 0",
     " ends early or holds something other than a number.\n"},
    {"more_points_than_room", "a b c d 4 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 0",
     " has 4 points: it must have 0 to 3.\n"},
    {"negative_point_count", "a b c d -1 0", " has -1 points: it must have 0 to 3.\n"},
    {"more_faces_than_room", "a b c d 1 1 1 1 1 1 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
     " has 3 faces: it must have 0 to 2.\n"},
    {"negative_face_count", "a b c d 1 1 1 1 1 1 -2", " has -2 faces: it must have 0 to 2.\n"},
    {"face_names_a_point_past_the_shape", "a b c d 2 1 1 1 1 1 2 2 2 2 2 1 0 1 1 2 0",
     ": face 0 names point 2, but its points are 0 to 1.\n"},
    {"face_names_a_negative_point", "a b c d 2 1 1 1 1 1 2 2 2 2 2 1 0 1 -1 1 0",
     ": face 0 names point -1, but its points are 0 to 1.\n"},
};

// GoogleTest finds this overload by argument type and prints the case name in its reports instead
// of the bytes of the struct.
void PrintTo(const malformed_case &c, std::ostream *out) {
    *out << c.name;
}

class malformed_shape_file : public testing::TestWithParam<malformed_case> {};

TEST_P(malformed_shape_file, is_refused_with_a_message_and_no_write_past_the_room) {
    for (shape_numbers numbers : {shape_numbers::short_integers, shape_numbers::plain_integers}) {
        scratch_directory files;
        const std::string text = GetParam().text;
        const std::string path =
            files.write("bad.3d", std::vector<uint8_t>(text.begin(), text.end()));
        guarded_room guarded;
        // -5 is not a count in any of the malformed texts, so a count stored before the refusal
        // would show.
        shape_counts counts{-5, -5};
        // The message quotes the path as it was passed in, which is known only at run time, so the
        // table holds just the part behind it.
        EXPECT_EQ(read_shape_file(path.c_str(), numbers, guarded.room(), counts),
                  "Shape file " + path + GetParam().message);
        EXPECT_TRUE(guarded.guards_intact());
        EXPECT_EQ(counts.points, -5) << "counts are left alone on failure";
    }
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(shape_file, malformed_shape_file, testing::ValuesIn(malformed),
                         [](const auto &info) { return std::string(info.param.name); });

// A file that cannot be opened has a message of its own, unlike the "Shape file <path>" opening
// shared by the malformed ones.
TEST(shape_file, a_missing_file_is_named) {
    std::array<point3d, 9> points{};
    std::array<shape_face, 100> faces{};
    shape_counts counts;
    EXPECT_EQ(read_shape_file("/nonexistent/none.3d", shape_numbers::short_integers,
                              {points.data(), 9, faces.data(), 100}, counts),
              "Cannot open shape file /nonexistent/none.3d.\n");
}

} // namespace
