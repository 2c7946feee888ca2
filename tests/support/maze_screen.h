// What the maze games' screens show: the text they draw in the ROM font read back cell by cell,
// the places of ghosts, and the scripts and report both games' tests use.
#pragma once

#include <array>
#include <regex>
#include <set>
#include <string>

#include <filesystem>

#include "headless_run.h"
#include "machine.h"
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
