// What the maze games' screens show: the text they draw in the ROM font read back cell by cell,
// the places of ghosts, and the scripts and report both games' tests use.
#pragma once

#include <array>
#include <regex>
#include <set>
#include <string>

#include "headless_run.h"
#include "sprite_screen.h"
#include "zbk.h"

// Reads `cells` characters of the ROM font drawn at (x, y) in ink on paper (both palette
// entries of `images`); a cell that shows no character of `alphabet` reads as '?'.
inline std::string text_at(const screen_picture &screen, const sprite_file_images &images, int x,
                           int y, int cells,
                           const std::string &alphabet = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ") {
    constexpr uint8_t ink = 1, paper = 254;
    std::string text;
    for (int cell = 0; cell < cells; ++cell) {
        char read = '?';
        for (char c : alphabet) {
            // The BIOS keeps the 8x8 glyphs of codes 0-127 at F000:FA6E.
            const uint8_t *glyph = linear(0xFFA6E + uint32_t(c) * 8);
            bool same = true;
            for (int row = 0; row < 8 && same; ++row) {
                for (int column = 0; column < 8 && same; ++column) {
                    const bool lit = glyph[row] & (0x80 >> column);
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
