// The platform game that demo62 and demo63 share: its data files, its rules and its frame loop.
#pragma once

#include <cstdint>

// Where the two programs' games differ.
struct platform_game_rules {
    // The keep flag that an elevator raise passes to bumpceiling: 1 keeps a blocked figure where
    // it stands, 0 puts it on the grid line below.
    int16_t raise_keeps_height;
    // Taken off again after centring the view on the figure.
    int16_t centring_offset;
    // Frame step 15: brings window 0's buffer, with the objects painted, to the screen.
    void (*show_frame)();
};

extern int16_t savedmode;              // the mode the program found, restored at its end
extern int16_t windowcols, windowrows; // window 0's size in tiles
extern int32_t framecount;

// Reads the tiles, the figures and their palette, opens window 0 on the map and finds the
// elevators; a missing data file is named and ends the program, back in `savedmode`.
void load_game();

// Places window 0, hooks the keyboard and the timer, plays frames until Esc is down at the end of
// one, then unhooks them and releases the window, the images and the map. The elapsed ticks and
// framecount are then the report's.
void play_game(const platform_game_rules &rules);
