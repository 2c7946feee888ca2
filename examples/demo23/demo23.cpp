// Example 23: an animated sprite of the sprite engine serves as the mouse cursor over two colour
// ramps; the mouse driver's own pointer is never shown. Any key ends the demo.
#include <cstdint>

#include "frame.h"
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

// Left half: colours 0-199 from top to bottom; right half: the same ramp from bottom to top.
void draw_background() {
    for (int i = 0; i <= 199; ++i) {
        zpickcolor(uint8_t(i));
        zstrokeline(0, i, 159, i);
        zstrokeline(160, 199 - i, 319, 199 - i);
    }
}

// The pointer's position is the cursor image's top-left corner.
void cursor_frame() {
    zwipesprites();
    spritetable[cursor].x = zptrx.load();
    spritetable[cursor].y = zptry.load();
    zawaitretrace();
    zadvancesprites(1);
    if (kbhit()) quit = 1;
}

} // namespace

int main() {
    require_vga_or_exit_0();
    print_introduction();
    wait_for_key();

    savedmode = int16_t(zreadvideomode());
    zstartvga();
    zfetchsprites(colours, "mouse.spr", images, 0, 20);
    zpushpalette(0, 255, colours);
    zstartsprites(images);
    zlastsprite = 1;
    zstartmouse();
    draw_background();
    zcopyregion(0, 0, 319, 199, nullptr, 0, 0, zspritework);
    zcopyregion(0, 0, 319, 199, nullptr, 0, 0, zspriteback);
    zactivatesprite(cursor, 160, 100, 1);
    zscriptframes(cursor, "(1,30)(2,30)(3,30)(4,30)(3,30)(2,30)R");
    zrunframes(cursor);

    do cursor_frame();
    while (!quit);

    getch();
    zstopsprites();
    zstopmouse();
    zdiscardsprites(images, 0, 20);
    zswitchvideomode(savedmode);
    return 0;
}
