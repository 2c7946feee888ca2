// demo62: the eight-way scrolling platform game in 320x200. A figure walks and jumps through a
// map of 16x16 tiles, rides elevators up and down, and creatures patrol the platforms near the
// view. Window 0 of the scrolling engine follows the figure; the player picks its size in tiles.
#include "frame.h"
#include "platform_game.h"
#include "zbk.h"

namespace {

void show_frame() {
    zpasteblock(0, 0, zslotbuffer[0], 0);
}

constexpr platform_game_rules demo62_rules{
    .raise_keeps_height = 1, .centring_offset = 1, .show_frame = show_frame};

} // namespace

int main() {
    savedmode = as_int16(zreadvideomode());
    require_vga_or_exit_1();
    print_example_title(62);
    printf("8-WAY SCROLLING DEMO\n");
    printf("Arrow keys move, CTRL jumps. Up/down looks in direction or operates\n");
    printf("elevators.  ESC quits the program.\n");
    windowcols = ask_window_size("\n\nWindow Width (2-20):", windowcols, 2, 20);
    windowrows = ask_window_size("\nWindow Height (2-12):", windowrows, 2, 12);

    zstartvga();
    load_game();
    zselectscreen();
    zfilltarget(0);
    play_game(demo62_rules);

    zswitchvideomode(savedmode);
    print_report_r1(elapsedticks, framecount);
    return 0;
}
