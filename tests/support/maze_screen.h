// What the maze games' screens show: the text they draw in the ROM font read back cell by cell,
// the places of ghosts, and the scripts and report both games' tests use.
#pragma once

#include <array>
#include <cstdint>
#include <regex>
#include <set>
#include <string>

#include <filesystem>
#include <vector>

#include "file_bytes.h"
#include "headless_run.h"
#include "machine.h"
#include "map_file.h"
#include "run_directory.h"
#include "sprite_screen.h"
#include "text_model.h"
#include "zbk.h"

// The test process's own virtual PC, which reads the sprite files and gives the ROM font, runs
// on the virtual clock, so that it is not paced as a program would be. The first member of a
// test's fixture, so that it comes before the machine's first use.
struct unpaced_test_machine {
    unpaced_test_machine() { virtual_pc::use_virtual_clock(); }
};

// Reads `cells` characters of the ROM font drawn at (x, y) in ink on paper (both palette
// entries of `images`); a cell that shows no character of `alphabet` reads as '?'. The glyphs
// come from the test process's own virtual PC.
inline std::string text_at(const screen_picture &screen, const sprite_file_images &images, int x,
                           int y, int cells,
                           const std::string &alphabet = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ") {
    constexpr uint8_t ink = 1, paper = 254;
    std::string text;
    for (int cell = 0; cell < cells; ++cell) {
        char read = '?';
        for (char c : alphabet) {
            const glyph_rows glyph = rom_glyph(c);
            bool same = true;
            for (int row = 0; row < 8 && same; ++row) {
                for (int column = 0; column < 8 && same; ++column) {
                    const bool lit = glyph[size_t(row)][size_t(column)] == '#';
                    same = same_colour(screen.at(x + 8 * cell + column, y + row),
                                       images.colour(lit ? ink : paper));
                }
            }
            if (same) {
                read = c;
                break;
            }
        }
        text += read;
    }
    return text;
}

// Top-left corners where the screen shows a whole ghost, in either look.
inline std::set<std::array<int, 2>> ghost_places(const screen_picture &screen,
                                                 const sprite_file_images &images) {
    std::set<std::array<int, 2>> places;
    for (int image = 21; image <= 25; ++image)
        for (const auto &place : places_showing(screen, images, image)) places.insert(place);
    return places;
}

// The introduction's key, the game on the screen, and Esc ending it with the report printed.
const std::string start_maze_game = "wait-text \"Press any key to begin\"\n"
                                    "type x\n"
                                    "wait-mode 13\n";
const std::string end_maze_game = "hold esc\nwait-mode 3\nrelease esc\nwait 300\nquit\n";

// The frame count of the report, or -1 when no report with the frame-rate line was printed.
inline int reported_frames(const std::string &output, const std::string &time_line) {
    const std::regex report("Number of Frames: (\\d+)\n" + time_line +
                            "Frame Rate:       (\\d+\\.\\d{6})\n$");
    std::smatch numbers;
    if (!std::regex_search(output, numbers, report)) return -1;
    return std::stoi(numbers[1]);
}

// The script lines that save a picture every five seconds, named NAME0, NAME1 ...
inline std::string pictures_every_five_seconds(const run_directory &directory,
                                               const std::string &name, int count) {
    std::string lines;
    for (int n = 0; n < count; ++n)
        lines += "wait 5000\n" + directory.save(name + std::to_string(n));
    return lines;
}

// What a series of pictures showed of the ghosts: in how many of them any ghost was seen, and
// at how many places in all.
struct ghosts_seen {
    int pictures = 0;
    size_t places = 0;
};
inline ghosts_seen ghosts_in_pictures(const run_directory &directory,
                                      const sprite_file_images &images, const std::string &name,
                                      int count) {
    std::set<std::array<int, 2>> places;
    ghosts_seen seen;
    for (int n = 0; n < count; ++n) {
        const auto found =
            ghost_places(read_picture(directory.picture_path(name + std::to_string(n))), images);
        seen.pictures += !found.empty();
        places.insert(found.begin(), found.end());
    }
    seen.places = places.size();
    return seen;
}

// Without its tiles, figures or maze a game cannot run: it names the missing file and ends with
// code 1.
inline void expect_each_missing_file_named(const std::filesystem::path &program,
                                           const std::string &name) {
    for (const char *file : {"glotile.spr", "glospr.spr", "glompa.zmp"}) {
        const run_directory directory(name);
        std::filesystem::remove(directory.path() / file);
        const program_run run =
            run_headless(program, directory.path(), start_maze_game + "wait 2000\nquit 5\n");
        EXPECT_EQ(run.exit_code, 1) << file << "\n" << run.output << run.errors;
        EXPECT_NE(run.output.find(std::string("Cannot read ") + file + ".\n"), std::string::npos)
            << run.output;
    }
}

// A damaged data file of the maze games and what the game must do with it: play (and end with
// Esc and its report) or end with code 1 and the message.
struct damaged_maze_file {
    const char *name;
    const char *file;
    std::vector<uint8_t> (*damage)(std::vector<uint8_t> bytes);
    const char *message; // null: the game plays
};

// The offset of the size of the first image a sprite file holds (images of version 4 files
// are numbered from 0: a flag word, then width, height and the pixels when the flag is 1).
inline size_t first_image_size_at(const std::vector<uint8_t> &bytes) {
    size_t at = 2 + 13 + 768 + 2;
    while (bytes[at] != 1) at += 2;
    return at + 2;
}

inline std::vector<uint8_t> with_word(std::vector<uint8_t> bytes, size_t at, int value) {
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
    return bytes;
}

// A maze of the given size in tiles, its table and objects those of the game's own maze.
inline std::vector<uint8_t> maze_of_size(const std::vector<uint8_t> &bytes, int columns, int rows) {
    const scratch_directory scratch;
    write_bytes(scratch.path("in.zmp"), bytes);
    map_file map = read_map_file(scratch.path("in.zmp"));
    map.columns = columns;
    map.rows = rows;
    map.grid.assign(size_t(columns * rows), 1);
    write_map_file(scratch.path("out.zmp"), map);
    return read_bytes(scratch.path("out.zmp"));
}

// Tile number `tile` in every cell of the maze's row 6, which both games' views show at once.
template <int tile> std::vector<uint8_t> row_of_tile(std::vector<uint8_t> bytes) {
    const int columns = int16_t(bytes[2] | bytes[3] << 8);
    for (int column = 0; column < columns; ++column)
        bytes = with_word(std::move(bytes), 6 + 2 * size_t(6 * columns + column), tile);
    return bytes;
}

inline const char *const unreadable_tiles = "Cannot read glotile.spr.\n";
inline const char *const too_small = "the game needs at least";

inline const damaged_maze_file damaged_maze_files[] = {
    {"tile_101", "glompa.zmp", row_of_tile<101>, nullptr},
    {"tile_110", "glompa.zmp", row_of_tile<110>, nullptr},
    {"tile_144", "glompa.zmp", row_of_tile<144>, nullptr},
    {"tile_255", "glompa.zmp", row_of_tile<255>, nullptr},
    {"tile_32767", "glompa.zmp", row_of_tile<32767>, nullptr},
    {"map_0x0", "glompa.zmp", [](std::vector<uint8_t> b) { return maze_of_size(b, 0, 0); },
     too_small},
    {"map_1x1", "glompa.zmp", [](std::vector<uint8_t> b) { return maze_of_size(b, 1, 1); },
     too_small},
    {"map_13x17", "glompa.zmp", [](std::vector<uint8_t> b) { return maze_of_size(b, 13, 17); },
     too_small},
    {"map_26x11", "glompa.zmp", [](std::vector<uint8_t> b) { return maze_of_size(b, 26, 11); },
     too_small},
    {"tiles_empty", "glotile.spr", [](std::vector<uint8_t>) { return std::vector<uint8_t>{}; },
     unreadable_tiles},
    {"tiles_10_bytes", "glotile.spr", [](std::vector<uint8_t> b) { return b.resize(10), b; },
     unreadable_tiles},
    {"tiles_tag_flipped", "glotile.spr", [](std::vector<uint8_t> b) { return b[3] ^= 0xFF, b; },
     unreadable_tiles},
    {"tiles_last_0", "glotile.spr", [](std::vector<uint8_t> b) { return with_word(b, 783, 0); },
     unreadable_tiles},
    {"tiles_last_ffff", "glotile.spr",
     [](std::vector<uint8_t> b) { return with_word(b, 783, 0xFFFF); }, unreadable_tiles},
    {"tiles_last_8000", "glotile.spr",
     [](std::vector<uint8_t> b) { return with_word(b, 783, 0x8000); }, unreadable_tiles},
    {"first_tile_ffffxffff", "glotile.spr",
     [](std::vector<uint8_t> b) {
         const size_t at = first_image_size_at(b);
         return with_word(with_word(b, at, 0xFFFF), at + 2, 0xFFFF);
     },
     unreadable_tiles},
    {"first_tile_0x0", "glotile.spr",
     [](std::vector<uint8_t> b) {
         const size_t at = first_image_size_at(b);
         return with_word(with_word(b, at, 0), at + 2, 0);
     },
     unreadable_tiles},
};

// Each damaged file either plays for a second and ends with Esc and the report, or ends the
// game with code 1 and its message; never a crash or a hang (the script's quit 5 would end it).
inline void expect_damaged_files_handled(const std::filesystem::path &program,
                                         const std::string &name) {
    for (const damaged_maze_file &damaged : damaged_maze_files) {
        const run_directory directory(name);
        const std::filesystem::path file = directory.path() / damaged.file;
        write_bytes(file, damaged.damage(read_bytes(file)));
        const std::string script = damaged.message
                                       ? start_maze_game + "wait 5000\nquit 5\n"
                                       : start_maze_game + "wait 1000\n" + end_maze_game;
        const program_run run = run_headless(program, directory.path(), script);
        SCOPED_TRACE(damaged.name);
        // A sanitizer build reports a fault on the standard error (and ends with code 1).
        EXPECT_EQ(run.errors.find("Sanitizer"), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find("runtime error"), std::string::npos) << run.errors;
        if (damaged.message) {
            EXPECT_EQ(run.exit_code, 1) << run.output << run.errors;
            EXPECT_NE(run.output.find(damaged.message), std::string::npos) << run.output;
        } else {
            EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
            EXPECT_NE(run.output.find("Number of Frames:"), std::string::npos) << run.output;
        }
    }
}
