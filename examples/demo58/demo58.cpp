// demo58: the maze chase for one player. One scrolling view keeps the player in its middle
// beside a score panel; four ghosts wander at random and lives are unlimited. The game logic runs
// at 40 steps a second, paced by the timer, and each pass draws once however many steps it took.
// Esc ends the game and prints its frame rate.
#include <atomic>
#include <cstdint>

#include "frame.h"
#include "maze_game.h"
#include "zbk.h"

namespace {

constexpr int esc_key = 0x01;
constexpr maze_keys arrow_keys = {0x4D, 0x4B, 0x48, 0x50};
constexpr int32_t forty_hertz = 29829;

std::atomic<int32_t> pendingticks{0}; // ticks not yet turned into logic steps
std::atomic<int32_t> totalticks{0};
// Scores and frames are counted in 32 bits, so that a long game never shows them negative.
int32_t score;
int32_t framecount;

void tallyticks() {
    pendingticks.fetch_add(1, std::memory_order_relaxed);
    totalticks.fetch_add(1, std::memory_order_relaxed);
}

void addscore(int, int points) {
    score += points;
    zdrawformatted(260, 40, nullptr, "%i", score);
}

void checkpellets();

constexpr maze_cast solo_cast = {1, 1, addscore, checkpellets};

void checkpellets() {
    zdrawformatted(260, 80, nullptr, "%3i", pelletsleft);
    if (pelletsleft == 0) reload_maze(solo_cast);
}

void placeactors() {
    place_actors(solo_cast);
}

void run_logic_step() {
    steer_player(0, 0, arrow_keys, solo_cast);
    move_ghosts(solo_cast);
    nosound();
}

// The view moves at once to show the player at (120, 96) inside it, except at the map's edges.
void draw_view() {
    const mapobject &p = actors[0];
    zpanwindow(0, p.x - zslotworldx[0] - zslotmaxx[0] / 2 - 1,
               p.y - zslotworldy[0] - zslotmaxy[0] / 2 - 1);
    zpaintobjects(0, 0, 7, spriteimages, actors, image_entries);
    zpasteblock(4, 4, zslotbuffer[0], 0);
}

} // namespace

int main() {
    savedmode = as_int16(zreadvideomode());
    require_vga_or_exit_1();
    print_example_title(58);
    printf("This is a GLOMPA clone which uses the scrolling library.  Use the arrow\n");
    printf("keys to move around and eat the pellets.  Hit ESC to quit.\n");
    printf("The ghosts move randomly, and you have unlimited lives.  As an exercise,\n");
    printf("complete the game by adding lives, fruit, intelligent ghosts, and levels.\n");
    printf("\nPress any key to begin\n");
    wait_for_key();

    enter_maze_graphics();
    zopenwindow(0, 0, -1, 15, 12, tileimages, image_entries);
    fetch_maze();
    draw_maze_screen();
    zdrawformatted(250, 30, nullptr, "SCORE");
    zdrawformatted(245, 70, nullptr, "DOTS LEFT");
    zplacewindow(0, 5, 5);

    ghostspeed = 1;
    countpellets();
    zhookkeys();
    placeactors();
    pendingticks = 0;
    zhooktimer();
    zattachtick(tallyticks, forty_hertz);

    framecount = 0;
    do {
        // Nothing moves until a tick is pending; taking the count and clearing it is one atomic
        // exchange, so no tick arriving in between is lost.
        while (pendingticks.load(std::memory_order_relaxed) <= 0) {
        }
        for (int32_t steps = pendingticks.exchange(0); steps > 0; --steps) run_logic_step();
        draw_view();
        ++framecount;
    } while (zkeys[esc_key] == 0);

    leave_maze_graphics(1);
    print_report_r2_without_time(totalticks, framecount);
    return 0;
}
