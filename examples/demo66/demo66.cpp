// demo66: the VESA mode menu and a 256-colour mouse cursor drawn by the program itself. The
// adapter report and a menu of the 256-colour modes the adapter offers are printed in text mode;
// in the chosen mode the cursor sprite follows the mouse, first while a random line from the
// top-left corner is drawn under it each video frame, then alone. The mouse driver knows nothing
// of the VESA mode, so the program captures the screen under the cursor, draws the sprite with
// colour 0 transparent and puts the background back before each move.
#include <cstdlib>

#include "frame.h"
#include "vesa_menu.h"
#include "zbk.h"

namespace {

constexpr uint16_t input_status_port = 0x3DA;
constexpr uint8_t vertical_retrace = 0x08;

int16_t savedmode;
uint8_t cursorpalette[768];
block *cursorimages[1];
int32_t cursorshown = 1;
block *cursorback = nullptr;
int16_t cursorx, cursory;
float xscale, yscale;

void wait_for_retrace_start() {
    while (!(port_in(input_status_port) & vertical_retrace)) {
    }
}

void wait_for_retrace_end() {
    while (port_in(input_status_port) & vertical_retrace) {
    }
}

// The cursor image's size; an image that could not be read has none.
int cursor_width() {
    return cursorimages[0] ? zquerywidth(cursorimages[0]) : 0;
}
int cursor_height() {
    return cursorimages[0] ? zqueryheight(cursorimages[0]) : 0;
}

void erase_cursor() {
    if (cursorshown != 1 || cursorback == nullptr) return;
    zpastevesablock(cursorx, cursory, cursorback, 0);
    zdiscardblock(cursorback);
    cursorback = nullptr;
}

void redrawcursor() {
    erase_cursor();
    cursorx = int16_t(float(zptrx.load()) * xscale);
    cursory = int16_t(float(zptry.load()) * yscale);
    if (cursorshown != 1) return;
    cursorback = zgrabvesablock(cursorx, cursory, cursorx + cursor_width() - 1,
                                cursory + cursor_height() - 1);
    if (cursorimages[0]) zpastevesablock(cursorx, cursory, cursorimages[0], 1);
}

void redrawcursorsync() {
    wait_for_retrace_start();
    redrawcursor();
    wait_for_retrace_end();
}

// One line a video frame from the top-left corner to a random point, the cursor lifted while
// the line is drawn so that it leaves no trace.
void draw_lines_under_cursor() {
    const int width = zmodeinfo.XResolution, height = zmodeinfo.YResolution;
    while (!kbhit()) {
        wait_for_retrace_start();
        erase_cursor();
        cursorshown = 0;
        zpickcolor(rand() % 256);
        const int y = rand() % height;
        const int x = rand() % width;
        zstrokevesaline(0, 0, x, y);
        cursorshown = 1;
        redrawcursor();
        wait_for_retrace_end();
    }
}

} // namespace

int main() {
    savedmode = as_int16(zreadvideomode());
    require_vga_or_exit_1();
    print_example_title(66);
    printf("This program creates a 256 color mouse cursor in SVGA.\n");
    printf("Press any key to begin.\n");
    wait_for_key();
    console_clear();

    const int mode = report_adapter_and_choose_mode();
    wait_to_enter_graphics();
    zstartmouse();
    if (zsetvesamode(mode) == 0) {
        zstopmouse(); // started just before
        end_on_refused_mode(savedmode);
    }
    xscale = float(zmodeinfo.XResolution * 0.003125);
    yscale = float(zmodeinfo.YResolution * 0.005);

    zfetchsprites(cursorpalette, "svgacurs.spr", cursorimages, 0, 0);
    zpushpalette(0, 255, cursorpalette);
    zlimitpointer(0, 0, int((zmodeinfo.XResolution - cursor_width() - 1) / xscale),
                  int((zmodeinfo.YResolution - cursor_height() - 1) / yscale));
    zclearvesa(0);

    draw_lines_under_cursor();
    while (kbhit()) getch();
    while (!kbhit()) redrawcursorsync();

    zdiscardsprites(cursorimages, 0, 0);
    zstopmouse();
    zswitchvideomode(savedmode);
    return 0;
}
