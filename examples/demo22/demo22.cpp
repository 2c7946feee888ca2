// Example 22: a sprite follows the mouse pointer as its cursor while a second sprite walks back
// and forth by itself, animated, over the black screen. Any key ends the program.
#include <cstdint>

#include "frame.h"
#include "sprite_demo.h"
#include "zbk.h"

namespace {

constexpr int cursor = 0, walker = 1;

palette colours;
block *images[20];
int16_t savedmode;
int32_t quit;

void print_introduction() {
    print_example_title(22);
    printf("Sprite movement and animation is demonstrated in this short demo.\n");
    printf("Press any key to end the program. Try inserting a delay to slow down the\n");
    printf("animation.\n");
    printf("\n\nPress any key to continue.\n");
}

} // namespace

int main() {
    require_vga_or_exit_0();
    print_introduction();
    wait_for_key();

    savedmode = int16_t(zreadvideomode());
    enter_sprite_graphics(colours, "invader.spr", images, 19, 2);
    zactivatesprite(cursor, 160, 100, 1);
    zactivatesprite(walker, 10, 100, 3);
    zscriptpathx(walker, "(1,300,0)(-1,300,0)R");
    zrunpathx(walker);
    zscriptframes(walker, "(3,50)(4,50)(5,50)(4,50)R");
    zrunframes(walker);
    zstartmouse();

    do quit = sprite_cursor_frame(cursor);
    while (!quit);

    getch();
    zstopmouse();
    zstopsprites();
    zdiscardsprites(images, 0, 19);
    zswitchvideomode(savedmode);
    return 0;
}
