/*
 * Checks library files: listing the entries, loading one, the password, the scrambling and the
 * errors that end the program. A library is a 21-byte header followed by records of 19 bytes (name
 * length, 14-byte name, size), each with its entry's data right behind it; the offsets expected
 * below follow from that. Selecting a library reads its directory into global state, and later
 * loads open the file again. Paths that exit run in a child process, so the test survives to look
 * at the exit code, output and video mode.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "library_file.h"
#include "machine.h"
#include "scratch_files.h"
#include "zbk.h"

namespace {

struct listed_entry {
    std::string name;
    int32_t offset, size;
    bool operator==(const listed_entry &) const = default;
};

std::ostream &operator<<(std::ostream &out, const listed_entry &e) {
    return out << e.name << "@" << e.offset << "+" << e.size;
}

std::vector<listed_entry> directory() {
    std::vector<listed_entry> entries;
    // The head node's own fields are not an entry, so the walk starts behind it; a null head gives
    // an empty result. Names are copied into strings, so the result does not depend on the list
    // staying alive.
    for (const libentry *node = zlibentries ? zlibentries->next : nullptr; node; node = node->next)
        entries.push_back({node->name, node->offset, node->size});
    return entries;
}

std::vector<uint8_t> bytes_of(const std::string &text) {
    return {text.begin(), text.end()};
}

// Each test selects its own library; the fixture leaves none selected and no password given.
class data_library : public testing::Test {
  protected:
    void SetUp() override { virtual_pc::use_virtual_clock(); }
    // Selection and password are globals and would otherwise reach the next test.
    void TearDown() override {
        zuselibrary(nullptr);
        zgivepassword("");
    }
    // A second call in the same test overwrites TEST.LIB and selects it anew.
    std::string select(const std::vector<uint8_t> &library_bytes) {
        const std::string path = files.write("TEST.LIB", library_bytes);
        zuselibrary(path.c_str());
        return path;
    }
    scratch_directory files;
};

TEST_F(data_library, directory_lists_every_entry_in_file_order) {
    select(build_library_file(-77, "",
                              {{"PIC.PCX", bytes_of("abcd")},
                               {"map.zmp", bytes_of("")},
                               {"SPRITES.SPR", bytes_of("xyz")}}));
    // The first data starts at 21 + 19 = 40. Its four bytes and the next record give 40 + 4 + 19 =
    // 63, and the empty entry moves on by a record alone, 63 + 19 = 82.
    EXPECT_EQ(directory(), (std::vector<listed_entry>{
                               {"PIC.PCX", 40, 4}, {"MAP.ZMP", 63, 0}, {"SPRITES.SPR", 82, 3}}));
    EXPECT_STREQ(zlibraryname, files.path("TEST.LIB").c_str());
}

TEST_F(data_library, lookup_upper_cases_the_name_in_place_and_finds_the_first_of_two) {
    select(build_library_file(
        5, "",
        {{"A.DAT", bytes_of("first")}, {"B.DAT", bytes_of("b")}, {"A.DAT", bytes_of("second")}}));
    // The lookup is run step by step here: open zlibfile, read the header, then search. The
    // results arrive in zlibfound, zliboffset and zlibsize. The second A.DAT would be at 84 with
    // size 6.
    zlibfile = fopen(zlibraryname, "rb");
    zreadlibheader();
    char name[] = "a.dat";
    zfindlibentry(name);
    fclose(zlibfile);
    EXPECT_STREQ(name, "A.DAT");
    EXPECT_EQ(zlibfound, 1);
    EXPECT_EQ(zliboffset, 40);
    EXPECT_EQ(zlibsize, 5);
}

TEST_F(data_library, lib2buf_gives_the_entry_data) {
    EXPECT_EQ(lib2buf("X.DAT"), nullptr) << "no library selected";
    select(build_library_file(31337, "", {{"X.DAT", bytes_of("hello")}, {"Y.DAT", bytes_of("!")}}));
    for (auto [name, data] : {std::pair{"x.dat", "hello"}, std::pair{"Y.DAT", "!"}}) {
        uint8_t *buffer = lib2buf(name);
        ASSERT_NE(buffer, nullptr);
        // Only the entry's own length is compared, so the test does not rely on a terminating
        // zero.
        EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), strlen(data)), data);
        free(buffer);
    }
}

TEST_F(data_library, password_check_compares_the_stored_password_case_blind) {
    // The comparison runs over the stored password's length only: SECRETS passes for SECRET, SECRE
    // does not, and an empty stored password accepts anything. Fifteen characters fill the field
    // completely, so no space is left to mark the end.
    const struct {
        const char *stored, *given;
        int accepted;
    } cases[] = {
        {"", "anything", 1},
        {"", "", 1},
        {"SECRET", "SECRET", 1},
        {"SECRET", "secret", 1},
        {"SECRET", "SeCrEt", 1},
        {"SECRET", "SECRETS", 1},
        {"SECRET", "SECRE", 0},
        {"SECRET", "SECRXT", 0},
        {"SECRET", "", 0},
        {"A", "a", 1},
        {"FIFTEENCHARSXYZ", "fifteencharsxyz", 1},
        {"FIFTEENCHARSXYZ", "fifteencharsxy", 0},
    };
    for (const auto &c : cases) {
        select(build_library_file(4242, c.stored, {{"E.DAT", bytes_of("e")}}));
        zlibfile = fopen(zlibraryname, "rb");
        zreadlibheader();
        fclose(zlibfile);
        // The file is already closed, so the check works from what zreadlibheader left in memory.
        EXPECT_EQ(zverifypassword(c.given), c.accepted) << c.stored << " / " << c.given;
    }
}

TEST_F(data_library, password_given_is_used_by_every_load) {
    select(build_library_file(8, "OPEN", {{"E.DAT", bytes_of("data")}}));
    // Must come before the load: lib2buf ends the program when the password is wrong or was not
    // given.
    zgivepassword("open");
    uint8_t *buffer = lib2buf("E.DAT");
    ASSERT_NE(buffer, nullptr);
    free(buffer);
}

TEST_F(data_library, directory_ends_at_a_cut_or_overlong_record) {
    std::vector<uint8_t> library =
        build_library_file(1, "", {{"ONE", bytes_of("11")}, {"TWO", bytes_of("2")}});
    const std::vector<uint8_t> cut_record = {3, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<uint8_t> with_cut = library;
    with_cut.insert(with_cut.end(), cut_record.begin(), cut_record.end());
    select(with_cut);
    EXPECT_EQ(directory(), (std::vector<listed_entry>{{"ONE", 40, 2}, {"TWO", 61, 1}}));

    // A record whose size reaches past the end of the file lists nothing from it on.
    std::vector<uint8_t> overlong = build_library_file(
        1, "", {{"ONE", bytes_of("11")}, {"BIG", bytes_of("123")}, {"TWO", bytes_of("2")}});
    // BIG's record starts at 21 + 19 + 2 = 42, and its size field lies 15 bytes in, behind the
    // length byte and the name, at 57. The four bytes written there make 0x7FFFFFFF, and adding
    // BIG's data offset of 61 to that no longer fits an int32_t.
    const size_t big_size_at = 21 + 19 + 2 + 15;
    overlong[big_size_at] = 0xFF, overlong[big_size_at + 1] = 0xFF;
    overlong[big_size_at + 2] = 0xFF, overlong[big_size_at + 3] = 0x7F;
    select(overlong);
    EXPECT_EQ(directory(), (std::vector<listed_entry>{{"ONE", 40, 2}}));
}

TEST_F(data_library, name_lengths_past_the_name_field_are_held_to_twelve) {
    std::vector<uint8_t> library =
        build_library_file(3, "", {{"ABCDEFGHIJKLM", bytes_of("x")}, {"NEXT", bytes_of("y")}});
    // Byte 21 is the first one after the header, the name length of the first record. The name is
    // cut to twelve characters, yet the record keeps its fixed size, so NEXT is still found.
    library[21] = 200; // a length far beyond the 14-byte field
    select(library);
    const std::vector<listed_entry> entries = directory();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "ABCDEFGHIJKL");
    EXPECT_EQ(entries[1].name, "NEXT");
}

TEST_F(data_library, deselecting_returns_the_loaders_to_plain_files) {
    const std::string plain = files.write("PLAIN.BLK", {1, 0, 1, 0, 99});
    select(build_library_file(0, "", {{"OTHER", bytes_of("z")}}));
    zuselibrary(nullptr);
    EXPECT_EQ(zlibraryname, nullptr);
    block *b = zfetchblock(plain.c_str());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(block_pixels(b)[0], 99);
    zdiscardblock(b);
    select(build_library_file(0, "", {{"OTHER", bytes_of("z")}}));
    zforgetlibrary();
    EXPECT_EQ(zlibraryname, nullptr);
}

TEST_F(data_library, field_used_tells_a_blank_field_from_a_filled_one) {
    EXPECT_EQ(zfieldused("                "), 0);
    EXPECT_EQ(zfieldused("               x"), 1);
    EXPECT_EQ(zfieldused("x               "), 1);
}

TEST_F(data_library, generator_restarts_from_the_seed) {
    // Reading a field back relies on this: the same seed must give the values that were added when
    // the field was written.
    zlibstate = 12345;
    const int first = zlibstep(), second = zlibstep();
    zlibstate = 12345;
    EXPECT_EQ(zlibstep(), first);
    EXPECT_EQ(zlibstep(), second);
}

// Stored libraries must stay readable, so the scrambling is pinned to fixed bytes: a library of
// seed 1, password "AB" and one entry "X.DAT" holding "hi", laid out by hand. The generator's
// values from seed 1 are 131, 44, 79, 136, 242, 43, 179, 57, 126, 31, 21, 99, 70, 94, 251; each
// field byte is the plain byte plus the value of its position, modulo 256.
const std::vector<uint8_t> pinned_library = {
    'Z', 'L', 1, 0, 0, 0,
    // "AB" and 13 spaces
    196, 110, 111, 168, 18, 75, 211, 89, 158, 63, 53, 131, 102, 126, 27,
    // name length 5, "X.DAT" and 9 zeros, size 2, the data
    5, 219, 90, 147, 201, 70, 43, 179, 57, 126, 31, 21, 99, 70, 94, 2, 0, 0, 0, 'h', 'i'};

TEST_F(data_library, scrambling_matches_a_library_laid_out_by_hand) {
    zlibstate = 1;
    EXPECT_EQ(zlibstep(), 131);
    EXPECT_EQ(zlibstep(), 44);
    // 'A' is 65 and stored as 65 + 131 = 196; 'X' is 88 and stored as 88 + 131 = 219. Both take
    // the first value, so the generator starts again from the seed for the name field. Name
    // length, size and data are stored plain.
    EXPECT_EQ(library_file_bytes("ab", 1, {{"x.dat", bytes_of("hi")}}), pinned_library);

    select(pinned_library);
    EXPECT_EQ(directory(), (std::vector<listed_entry>{{"X.DAT", 40, 2}}));
    zlibfile = fopen(zlibraryname, "rb");
    zreadlibheader();
    fclose(zlibfile);
    EXPECT_EQ(zverifypassword("ab"), 1);
    EXPECT_EQ(zverifypassword("AC"), 0);
    zgivepassword("AB");
    uint8_t *data = lib2buf("X.DAT");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(data), 2), "hi");
    free(data);
}

// The paths that end the program, each run in a child process of its own.
struct fatal_case {
    const char *name;
    void (*run)(const scratch_directory &files);
    const char *message;
    int mode_after; // 3 when the program switches to text mode first, else the graphics mode
};

// The data of E.DAT takes bytes 40 to 44, and that of FONT.ZFN starts at 45 + 19 = 64; the
// short-read cases cut the file by these numbers.
void write_library(const scratch_directory &files, const char *password) {
    files.write("F.LIB", build_library_file(
                             777, password,
                             {{"E.DAT", bytes_of("entry")}, {"FONT.ZFN", bytes_of("font data")}}));
}

const fatal_case fatal_cases[] = {
    {"wrong_password",
     [](const scratch_directory &files) {
         write_library(files, "RIGHT");
         zuselibrary(files.path("F.LIB").c_str());
         zgivepassword("wrong");
         zfetchblock("E.DAT");
     },
     "Incorrect password", 3},
    {"wrong_password_in_lib2buf",
     [](const scratch_directory &files) {
         // No password is given at all, which counts as wrong for a library that has one.
         write_library(files, "RIGHT");
         zuselibrary(files.path("F.LIB").c_str());
         lib2buf("E.DAT");
     },
     "Incorrect password", 3},
    {"entry_missing",
     [](const scratch_directory &files) {
         write_library(files, "");
         zuselibrary(files.path("F.LIB").c_str());
         zfetchblock("none.blk");
     },
     "File not found in library: NONE.BLK", 3},
    {"library_missing_at_selection",
     [](const scratch_directory &files) { zuselibrary(files.path("NO.LIB").c_str()); },
     "\nCannot find library file: ", 3},
    {"library_gone_before_lib2buf",
     [](const scratch_directory &files) {
         // Here the selection works and the loader finds the file gone; zfetchblock returns null
         // in the same state.
         write_library(files, "");
         zuselibrary(files.path("F.LIB").c_str());
         std::remove(files.path("F.LIB").c_str());
         lib2buf("E.DAT");
     },
     "\nCannot find library file: ", 3},
    {"lib2buf_short_read",
     [](const scratch_directory &files) {
         write_library(files, "");
         zuselibrary(files.path("F.LIB").c_str());
         // Keeps the whole E.DAT record but only two of its five data bytes, so the entry is found
         // and the read falls short.
         std::filesystem::resize_file(files.path("F.LIB"), 21 + 19 + 2);
         lib2buf("E.DAT");
     },
     "Read Failed (lib2buf).\n", 0x13},
    {"font_short_read",
     [](const scratch_directory &files) {
         write_library(files, "");
         zuselibrary(files.path("F.LIB").c_str());
         // Leaves three of the font's nine data bytes.
         std::filesystem::resize_file(files.path("F.LIB"), 21 + 19 + 5 + 19 + 3);
         zfetchfont("FONT.ZFN");
     },
     "Read Failed.\n", 0x13},
};

class data_library_fatal : public testing::TestWithParam<fatal_case> {};

TEST_P(data_library_fatal, prints_its_message_and_exits_with_code_1) {
    virtual_pc::use_virtual_clock();
    scratch_directory files;
    // Graphics mode is set first, so a mode of 3 afterwards shows that the program switched to
    // text.
    zstartvga();
    const fatal_case &c = GetParam();
    const child_outcome outcome = run_in_child([&] { c.run(files); });
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.video_mode, c.mode_after);
}

INSTANTIATE_TEST_SUITE_P(cases, data_library_fatal, testing::ValuesIn(fatal_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Stands apart from the table because the path is known only once the scratch directory exists.
TEST(data_library_fatal, missing_library_message_names_the_library) {
    virtual_pc::use_virtual_clock();
    scratch_directory files;
    zstartvga();
    const std::string path = files.path("NAMED.LIB");
    const child_outcome outcome = run_in_child([&] { zuselibrary(path.c_str()); });
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_NE(outcome.output.find("\nCannot find library file: " + path + "\n"), std::string::npos)
        << outcome.output;
}

} // namespace
