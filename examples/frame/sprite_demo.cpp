/*
 * Starts the sprite engine in graphics mode, fills its buffers with a background and runs its
 * frames; enter_sprite_graphics must come first, because the other two work on the engine's
 * buffers and sprite table.
 */
#include "sprite_demo.h"

void enter_sprite_graphics(uint8_t *colours, const char *sprite_file, block **table, int last_image,
                           int last_sprite) {
    zstartvga();
    zfetchsprites(colours, sprite_file, table, 0, last_image);
    zpushpalette(0, 255, colours);
    zstartsprites(table);
    zlastsprite = int16_t(last_sprite);
}

void draw_colour_ramps(void (*line)(int x1, int y1, int x2, int y2)) {
    for (int i = 0; i <= 199; ++i) {
        zpickcolor(uint8_t(i));
        line(0, i, 159, i);
        // The right half is mirrored: colour 10 lies on row 10 at the left and on row 189 at the
        // right.
        line(160, 199 - i, 319, 199 - i);
    }
    zcopyregion(0, 0, 319, 199, nullptr, 0, 0, zspritework);
    zcopyregion(0, 0, 319, 199, nullptr, 0, 0, zspriteback);
}

bool sprite_cursor_frame(int cursor) {
    zwipesprites();
    spritetable[cursor].x = zptrx.load();
    spritetable[cursor].y = zptry.load();
    zawaitretrace();
    zadvancesprites(1);
    return kbhit() != 0;
}
