// Example 25: three sprites move and animate by themselves over two colour ramps, driven only by
// their frame scripts and x and y paths. Any key halts or resumes every script at once; Q ends
// the program. One frame is drawn per display refresh.
#include <cctype>
#include <cstdint>

#include "frame.h"
#include "sprite_demo.h"
#include "zbk.h"

namespace {

constexpr int sprite_count = 3;

// The index in the table is also the sprite number passed to the engine. In each path ending in R,
// the first two numbers of the groups multiply and add up to zero, as in 1*300 + -300*1 for the
// last sprite's x.
struct scripted_sprite {
    int x, y;
    const char *frames, *path_x, *path_y;
};
constexpr scripted_sprite sprites[sprite_count] = {
    {0, 0, "(1,30)(2,30)(3,30)(4,30)(3,30)(2,30)R", "(2,150,0)(0,90,0)(-2,150,0)(0,90,0)R",
     "(0,150,0)(2,90,0)(0,150,0)(-2,90,0)R"},
    {160, 0, "(1,30)(2,30)(3,30)(4,30)R", "(-1,150,0)(1,300,0)(-1,150,0)R", "(1,180,0)(-1,180,0)R"},
    {0, 100, "(1,30)(4,30)R", "(1,300,1)(-300,1,0)R", "(0,1,0)"},
};

palette colours;
block *images[100];
int16_t savedmode;
int16_t halted;
int16_t quit;

void print_introduction() {
    print_example_title(25);
    printf("Another sprite movement and animation demo......\n");
    printf("Press Q to end the program. Any other key toggles the movement and\n");
    printf("animation status of the sprites.\n");
    printf("\n\nPress any key to continue.\n");
}

// Every script is set before the first one runs, so no sprite is under way while another is still
// being set up.
void start_scripts() {
    for (int n = 0; n < sprite_count; ++n) {
        zactivatesprite(n, sprites[n].x, sprites[n].y, 1);
        zscriptframes(n, sprites[n].frames);
        zscriptpathx(n, sprites[n].path_x);
        zscriptpathy(n, sprites[n].path_y);
    }
    for (int n = 0; n < sprite_count; ++n) {
        zrunframes(n);
        zrunpathx(n);
        zrunpathy(n);
    }
}

// The flag starts at 0, matching the running state start_scripts leaves, and flips once before the
// loop so that all the sprites get the same new state.
void toggle_scripts() {
    halted = int16_t(!halted);
    for (int n = 0; n < sprite_count; ++n) {
        if (halted) {
            zhaltpathx(n);
            zhaltpathy(n);
            zhaltframes(n);
        } else {
            zrunpathx(n);
            zrunpathy(n);
            zrunframes(n);
        }
    }
}

void runtoggleframe() {
    zwipesprites();
    if (kbhit()) {
        // getch follows a successful kbhit, so it does not hold up the animation. Q also passes
        // through the toggle and the rest of the frame, since main tests quit afterwards.
        if (toupper(getch()) == 'Q') quit = 1;
        toggle_scripts();
    }
    zawaitretrace();
    zadvancesprites(1);
}

} // namespace

int main() {
    require_vga_or_exit_0();
    print_introduction();
    wait_for_key();

    // Read before graphics mode is entered, or the text mode to restore at the end would be lost.
    savedmode = int16_t(zreadvideomode());
    enter_sprite_graphics(colours, "mouse.spr", images, 99, 2);
    zstartmouse();
    draw_colour_ramps(zquickline);
    start_scripts();

    do runtoggleframe();
    while (!quit);

    zstopsprites();
    zstopmouse();
    zdiscardsprites(images, 0, 99);
    zswitchvideomode(savedmode);
    return 0;
}
