// Example 47: the file selector. Random lines fill the screen, the selector asks for a block file
// over them, and the chosen block is shown at the top-left corner until a key is pressed.
#include <cstdlib>

#include "frame.h"
#include "zbk.h"

namespace {

constexpr int line_count = 100;

void print_introduction() {
    print_example_title(47);
    printf("The file selector is used to select and load a block file.\n");
    printf("\n\nPress any key to continue.\n");
}

void scribble_lines() {
    for (int i = 0; i < line_count; ++i) {
        zpickcolor(uint8_t(rand() % 256));
        const int y2 = rand() % 200;
        const int x2 = rand() % 320;
        const int y1 = rand() % 200;
        const int x1 = rand() % 320;
        zstrokeline(x1, y1, x2, y2);
    }
}

// The dialog's light, face and dark shades.
void load_dialog_greys() {
    palette colours;
    zpullpalette(0, 255, colours);
    zstorergb(253, 63, 63, 63, colours);
    zstorergb(254, 40, 40, 40, colours);
    zstorergb(255, 30, 30, 30, colours);
    zpushpalette(253, 255, colours);
}

// The chosen block over the lines until a key; nothing when it cannot be read.
void show_block(const char *name) {
    block *picture = zfetchblock(name);
    if (!picture) return;
    zpasteblock(0, 0, picture, 0);
    zdiscardblock(picture);
    wait_for_key();
}

} // namespace

int main() {
    require_vga_or_exit_0();
    print_introduction();
    wait_for_key();
    const int savedmode = zreadvideomode();
    zstartvga();
    scribble_lines();
    block *background = zgrabblock(0, 0, 319, 199);
    zstartmouse();
    load_dialog_greys();
    font *little = zfetchfont("little.zfn");
    zfilefont = little;
    char *name = zpickfile("BLK", "Load Block File", 40, 10, background);
    zconcealpointer();
    zstopmouse();
    zdiscardfont(little);
    zdiscardblock(background);
    if (name) {
        show_block(name);
        free(name);
    }
    zswitchvideomode(savedmode);
    return 0;
}
