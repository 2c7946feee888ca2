// demo69: parallax over a picture in 320x200. One tile layer with wandering balls scrolls over
// a far layer that is a single 640x400 picture, which moves in proportion to the tile layer so
// that both reach their far edges together. The arrow keys move the view; Esc ends.
#include <cstdint>
#include <iterator>

#include "frame.h"
#include "parallax.h"
#include "zbk.h"

namespace {

block *tiles[256];
block *picture;
int16_t tiletable[256];
float horizontal, vertical; // picture pixels per pixel of the tile layer's view

// The picture's width beyond one window width over the tile layer's scroll limit (likewise
// downward); a layer that cannot scroll one way leaves the picture still that way.
float scale(int picture_size, int window_size, int limit) {
    return limit > 0 ? float(picture_size - window_size) / float(limit) : 0.0f;
}

void play_one_frame() {
    wanderballs();
    move_view();
    const int offset_x = int(float(viewx) * horizontal), offset_y = int(float(viewy) * vertical);
    zselecttarget(zslotbuffer[0]);
    zpasteblock(-offset_x, -offset_y, picture, 0);
    zpaintobjects(0, first_behind_ball, lastbehindball, objectimages, frontlist, parallax_images);
    zpanwindow(1, viewx - zslotworldx[1], viewy - zslotworldy[1]);
    zpaintobjects(1, 0, lastfrontball, objectimages, frontlist, parallax_images);
    show_window_buffer(0);
}

} // namespace

int main() {
    savedmode = as_int16(zreadvideomode());
    require_vga_or_exit_1();
    print_example_title(69);
    printf("This program uses the scrolling library to create a parallax scrolling\n");
    printf("world with two layers.  The background layer is a 640x400 bitmap.\n");
    printf("Use the arrow keys to move around and ESC will exit.\n");
    printf("\nPress any key to begin.\n");
    wait_for_key();

    zstartvga();
    load_objects();
    zfetchsprites(gamepalette, "parafron.spr", tiles, 0, 255);
    picture = zfetchpcx("ship.pcx", gamepalette);
    require_data_file(picture != nullptr, "ship.pcx", savedmode);
    zpushpalette(0, 255, gamepalette);
    zopenwindow(0, 0, 0, 18, 12, tiles, std::size(tiles));
    zopenwindow(1, 1, 0, 18, 12, tiles, std::size(tiles));
    frontgrid = zfetchmap(1, "paramapf.zmp", tiletable, frontlist, parallax_records);
    require_data_file(frontgrid != nullptr, "paramapf.zmp", savedmode);
    zsharemap(1, 0);
    zplacewindow(1, 0, 0);

    viewx = viewy = 0;
    horizontal = scale(zquerywidth(picture), zslotmaxx[1] + 1, zslotlimitx[1]);
    vertical = scale(zqueryheight(picture), zslotmaxy[1] + 1, zslotlimity[1]);
    findlastballs();
    zhookkeys();

    play_until_esc(play_one_frame);

    zclosewindow(1);
    zclosewindow(0);
    zunhookkeys();
    zdiscardblock(picture);
    zdiscardsprites(tiles, 0, 255);
    zdiscardsprites(objectimages, 0, parallax_images - 1);
    zdropmap(frontgrid);
    zswitchvideomode(savedmode);
    return 0;
}
