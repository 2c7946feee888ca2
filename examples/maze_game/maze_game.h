// The maze chase that the one- and two-player maze games share: the data files, the tile types,
// the players' and ghosts' moves, eating, the tunnel, the power period, dying and the reload of
// a cleared maze. Each game says who its actors are and how it scores (maze_cast).
#pragma once

#include <cstdint>

#include "zbk.h"

constexpr int actor_records = 100;
constexpr int ghost_count = 4;
constexpr int most_players = 2;
constexpr int last_actor = most_players + ghost_count - 1;

// Scan codes of one player's four keys.
struct maze_keys {
    int right, left, up, down;
};

// Who the actors of a game are and what its scores do: players are actor records 0 to
// players - 1 and the ghosts the four records from first_ghost.
struct maze_cast {
    int players;
    int first_ghost;
    void (*addscore)(int player, int points); // adds and draws the player's score
    void (*checkpellets)();                   // after each pellet: reloads a cleared maze
};

// What the game keeps for each actor, by actor record (players' fields for players, the wait
// for ghosts).
struct actor_state {
    int16_t step;      // pixels moved since the actor stood on the 16-pixel grid, 0-15
    int16_t direction; // 0 none, 1 right, 2 left, 3 down, 4 up; 5 a ghost's pause
    int16_t facing;    // 0 right, 1 up, 2 left, 3 down
    int16_t dying;     // frames left of the dying animation; 0 alive
    int16_t wait;      // frames left before an eaten ghost comes back; 0 active
    int16_t savedx, savedy;
};

extern int16_t savedmode;
extern palette mazepalette;
constexpr int image_entries = 101; // images 1-100 of each sprite file
extern block *tileimages[image_entries];
extern block *spriteimages[image_entries];
extern mapobject actors[actor_records];
extern actor_state actorstate[last_actor + 1];
extern int16_t tiletypes[256];
extern int16_t *mazegrid;
extern int16_t pelletsleft;
extern int16_t powertimer;  // frames (or logic steps) left of the power period
extern int16_t ghostseaten; // eaten in a row: the index into the points table
extern int16_t animframe;   // 1-5
extern int16_t ghostspeed;  // pixels a ghost moves a step

// Mode 13h with text in ink 1 on paper 254, both drawn; then images 1-100 of glotile.spr and
// glospr.spr and their palette into the DAC. Without a file the game cannot run: it goes back
// to savedmode, names the file and ends with exit code 1 (fetch_maze too).
void enter_maze_graphics();
// The maze into slot 0, whose window must be open.
void fetch_maze();
// The timer and keyboard unhooked, windows 0 to windows - 1 closed, images and maze released,
// and savedmode back.
void leave_maze_graphics(int windows);
// Fills the screen with colour 0 and draws the raised box over all of it.
void draw_maze_screen();

void countpellets();
// Players and ghosts at their starts, every ghost about to try a step up, animation frame 1.
void place_actors(const maze_cast &cast);
// One step of player p: dying, or a move with the wall test, eating and tunnel (its tiles read
// through `slot`, whose view the tunnel moves), then its keys and image.
void steer_player(int player, int slot, const maze_keys &keys, const maze_cast &cast);
void wanderghost(int ghost);
// The power period counted down, then each ghost's move, looks and collisions with the players.
void move_ghosts(const maze_cast &cast);
// The maze loaded again into slot 0 with the actors at their starts and the view at (5, 5), and
// the ghosts twice as fast, up to a tile a step.
void reload_maze(const maze_cast &cast);
