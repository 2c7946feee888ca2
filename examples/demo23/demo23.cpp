// Example 23: an animated sprite of the sprite engine serves as the mouse cursor over two colour
// ramps; the mouse driver's own pointer is never shown. Any key ends the demo.
#include <cstdint>

#include "frame.h"
#include "sprite_demo.h"
#include "zbk.h"

namespace {

constexpr int cursor = 0;

palette colours;
block *images[21];
int16_t savedmode;
int16_t quit;

void print_introduction() {
    print_example_title(23);
    printf("Many times you will find the need to use a 256 color mouse cursor.\n");
    printf("This program replaces the standard arrow with an animating image\n");
    printf("(which is simply a bitmap displayed at the mouse coordinates).\n");
    printf("This technique must be used in SVGA when the mouse driver doesn't\n");
    printf("support higher resolutions (the coords must be scaled as well).\n");
    printf("A keypress ends the demo\n");
    printf("\n\nPress any key to continue.\n");
}

} // namespace

int main() {
    require_vga_or_exit_0();
    print_introduction();
    wait_for_key();

    savedmode = int16_t(zreadvideomode());
    enter_sprite_graphics(colours, "mouse.spr", images, 20, 1);
    zstartmouse();
    draw_colour_ramps(zstrokeline);
    zactivatesprite(cursor, 160, 100, 1);
    zscriptframes(cursor, "(1,30)(2,30)(3,30)(4,30)(3,30)(2,30)R");
    zrunframes(cursor);

    do quit = sprite_cursor_frame(cursor);
    while (!quit);

    getch();
    zstopsprites();
    zstopmouse();
    zdiscardsprites(images, 0, 20);
    zswitchvideomode(savedmode);
    return 0;
}
