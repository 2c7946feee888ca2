// demo63: the eight-way scrolling platform game of demo62 in the 640x480 256-colour VESA mode,
// with a window of up to 40x24 tiles copied to the screen a bank at a time. Under a blocked
// ceiling an elevator ride puts the figure on the grid line below, and the view is centred
// without demo62's extra pixel.
#include <cstdlib>

#include "frame.h"
#include "platform_game.h"
#include "zbk.h"

namespace {

constexpr int svga_mode = 0x101;

// After the objects are painted, the free memory goes into the window's top-left corner; the
// window is then copied into the banked screen.
void show_frame() {
    zselecttarget(zslotbuffer[0]);
    zchooseink(10);
    zchoosetextmode(2);
    zdrawformatted(0, 0, nullptr, "Free ram: %d", static_cast<int>(zqueryfreemem()));
    zselectscreen();
    zchoosevesaclip(0, 0, 639, 479);
    zpastevesablock(0, 0, zslotbuffer[0], 0);
}

constexpr platform_game_rules demo63_rules{
    .raise_keeps_height = 0, .centring_offset = 0, .show_frame = show_frame};

// The banked output needs a VESA mode: without a VESA BIOS the game says so and ends, back in
// the mode it found.
void require_vesa() {
    if (zdetectvesa() != 0) return;
    zswitchvideomode(savedmode);
    printf("SVGA support not found. Please check for VESA driver presence.\n");
    exit(1);
}

} // namespace

int main() {
    savedmode = as_int16(zreadvideomode());
    require_vga_or_exit_1();
    print_example_title(63);
    printf("8-WAY SCROLLING SVGA DEMO\n");
    printf("Arrow keys move, CTRL jumps. Up/down looks in direction or operates\n");
    printf("elevators.  ESC quits the program.\n");
    windowcols = ask_window_size("\n\nWindow Width (2-40):", windowcols, 2, 40);
    windowrows = ask_window_size("\nWindow Height (2-24):", windowrows, 2, 24);

    zstartvga();
    require_vesa();
    zgetvesamodeinfo(svga_mode);
    zsetvesamode(svga_mode);
    load_game();
    play_game(demo63_rules);

    zswitchvideomode(savedmode);
    print_report_r1(elapsedticks, framecount);
    return 0;
}
