// demo59: the maze chase for two players at one keyboard. One maze in two scrolling views side
// by side, each following its player; pellets and power pellets score, four ghosts wander at
// random, and a cleared maze comes back with faster ghosts. Esc ends the game and prints its
// timing report.
#include <cstdint>

#include "frame.h"
#include "maze_game.h"
#include "zbk.h"

namespace {

constexpr int esc_key = 0x01;
constexpr maze_keys player_keys[2] = {{0x20, 0x1E, 0x11, 0x1F},  // D, A, W, S
                                      {0x4D, 0x4B, 0x48, 0x50}}; // the arrows
constexpr int view_pan = 4;                                      // the player's speed
constexpr int right_view_x = 161;
constexpr int32_t hundred_hertz = 11931;

// Scores are counted in 32 bits, so that a long game never shows them negative.
int32_t score[2];
int32_t framecount;

void addduelscore(int player, int points) {
    score[player] += points;
    zdrawformatted(160 * player + 10, 192, nullptr, "%i", score[player]);
}

void checkduelpellets();

constexpr maze_cast duel_cast = {2, 2, addduelscore, checkduelpellets};

void checkduelpellets() {
    if (pelletsleft != 0) return;
    reload_maze(duel_cast);
    zsharemap(0, 1);
    zplacewindow(1, 6, 5);
}

void placeduelactors() {
    place_actors(duel_cast);
}

void steerduelplayer(int player) {
    steer_player(player, player, player_keys[player], duel_cast);
}

// A pan of 4 pixels toward keeping the player within a pixel of the view's middle.
int follow(int offset, int half) {
    if (offset < half - 1) return -view_pan;
    if (offset > half + 1) return view_pan;
    return 0;
}

// View v follows player v, is drawn with every actor and goes to the screen at x.
void draw_view(int view, int x) {
    const mapobject &p = actors[view];
    const int dx = follow(p.x - zslotworldx[view], zslotmaxx[view] / 2);
    const int dy = follow(p.y - zslotworldy[view], zslotmaxy[view] / 2);
    nosound();
    zpanwindow(view, dx, dy);
    zpaintobjects(view, 0, 8, spriteimages, actors, image_entries);
    if (view == 1) zawaitretrace();
    zpasteblock(x, 0, zslotbuffer[view], 0);
}

void play_one_frame() {
    steerduelplayer(0);
    steerduelplayer(1);
    move_ghosts(duel_cast);
    draw_view(0, 0);
    draw_view(1, right_view_x);
}

} // namespace

int main() {
    savedmode = as_int16(zreadvideomode());
    require_vga_or_exit_1();
    print_example_title(59);
    printf("This is a GLOMPA clone which has two player mode.\n");
    printf("The right player uses the arrow keys, and the left player uses\n");
    printf("the W, A, S, and D keys.\n");
    printf("\nPress any key to begin\n");
    wait_for_key();

    enter_maze_graphics();
    zopenwindow(0, 0, -1, 10, 12, tileimages, image_entries);
    zopenwindow(1, 0, -1, 10, 12, tileimages, image_entries);
    fetch_maze();
    zsharemap(0, 1);
    draw_maze_screen();
    zplacewindow(0, 5, 5);
    zplacewindow(1, 6, 5);

    ghostspeed = 4;
    countpellets();
    zhookkeys();
    placeduelactors();
    framecount = 0;
    elapsedticks = 0;
    zhooktimer();
    zattachtick(countelapsed, hundred_hertz);

    do {
        play_one_frame();
        ++framecount;
    } while (zkeys[esc_key] == 0);

    leave_maze_graphics(2);
    print_report_r2(elapsedticks, framecount);
    return 0;
}
