// demo53: the SVGA driver's banked drawing. After demo66's adapter report and 256-colour mode
// menu, the chosen VESA mode shows seven stages, each until a key is pressed and each over what
// the one before left: random pixels, a clear to colour 15, the two PCX pictures at random
// places, random lines from the top-left corner, filled boxes, rectangle outlines and text.
#include <cstdlib>

#include "vesa_menu.h"
#include "zbk.h"

namespace {

int16_t savedmode;
uint8_t picturepalette[768];
block *firstpicture = nullptr;
block *secondpicture = nullptr;
block *shownpicture = nullptr;

int random_x() {
    return rand() % zmodeinfo.XResolution;
}
int random_y() {
    return rand() % zmodeinfo.YResolution;
}

// Repeats one step of a stage until a key waits, then reads the key.
template <typename Step> void repeat_until_key(Step step) {
    while (!kbhit()) step();
    getch();
}

void randompixels() {
    repeat_until_key([] {
        zpickcolor(rand() % 256);
        const int y = random_y();
        const int x = random_x();
        zplotvesapixel(x, y);
    });
}

void randompictures() {
    repeat_until_key([] {
        shownpicture = shownpicture == firstpicture ? secondpicture : firstpicture;
        const int y = random_y();
        const int x = random_x();
        zpastevesablock(x, y, shownpicture, 0);
    });
}

void randomlines() {
    repeat_until_key([] {
        zpickcolor(rand() % 256);
        const int y = random_y();
        const int x = random_x();
        zstrokevesaline(0, 0, x, y);
    });
}

// Two random corners, the second drawn first.
template <typename Draw> void random_corner_shapes(Draw draw) {
    repeat_until_key([draw] {
        zpickcolor(rand() % 256);
        const int y2 = random_y();
        const int x2 = random_x();
        const int y1 = random_y();
        const int x1 = random_x();
        draw(x1, y1, x2, y2);
    });
}

void randomboxes() {
    random_corner_shapes(zfillvesabox);
}

void randomrects() {
    random_corner_shapes(zstrokevesarect);
}

void randomtext() {
    zchoosetextmode(2);
    zchoosepaper(0);
    repeat_until_key([] {
        zchooseink(rand() % 256);
        const int y = random_y();
        const int x = random_x();
        zprintvesatext(x, y, nullptr, "VESA Text String");
    });
}

} // namespace

int main() {
    savedmode = as_int16(zreadvideomode());
    console_clear();
    const int mode = report_adapter_and_choose_mode();
    wait_to_enter_graphics();
    if (zsetvesamode(mode) == 0) end_on_refused_mode(savedmode);

    firstpicture = zfetchpcx("zbk1.pcx", picturepalette);
    secondpicture = zfetchpcx("zbk2.pcx", picturepalette);
    zpushpalette(0, 255, picturepalette);

    randompixels();
    zclearvesa(15);
    randompictures();
    randomlines();
    randomboxes();
    randomrects();
    randomtext();

    zdiscardblock(firstpicture);
    zdiscardblock(secondpicture);
    zswitchvideomode(savedmode);
    return 0;
}
