// demo67: drawing on scrolling windows in 320x200. Window 0 shows the platform game's map;
// window 1 is a mini-map of the same map, one pixel a tile, each tile reduced to its most
// frequent colour. The arrow keys move a position that both windows follow; a cross marks it in
// each, the mini-map sits in window 0's top right corner and the position is printed top left.
#include <cstdint>
#include <iterator>

#include "frame.h"
#include "zbk.h"

namespace {

constexpr int up_key = 0x48, left_key = 0x4B, right_key = 0x4D, down_key = 0x50;
constexpr int tile_size = 16;
constexpr int step = 8;
constexpr int object_image_entries = 100;
constexpr int object_records = 256;

int16_t savedmode;
int16_t windowcols, windowrows;
int16_t minicols, minirows;
block *tileimages[256];
block *objectimages[object_image_entries];
palette gamepalette;
block *minitiles[256];
// 32 bits, so that a tile image of any size is counted right.
int32_t colorcounts[256];
mapobject objects[object_records];
int16_t tiletable[256];
int16_t *mapgrid;
int16_t pointx, pointy;

// The colour most of the image's pixels have; on a tie the higher colour number.
uint8_t most_frequent_colour(const block *image) {
    for (int32_t &count : colorcounts) count = 0;
    const uint8_t *pixels = block_pixels(image);
    for (long i = 0; i < long(image->width) * image->height; ++i) ++colorcounts[pixels[i]];
    int best = 0;
    for (int colour = 0; colour < 256; ++colour)
        if (colorcounts[colour] >= colorcounts[best]) best = colour;
    return uint8_t(best);
}

// A 1x1 block of each tile image's most frequent colour, drawn on the current target and
// grabbed from there; null where the tile has no image.
void buildminitiles(block *const *tiles) {
    for (int i = 0; i < 256; ++i) {
        if (!tiles[i]) {
            minitiles[i] = nullptr;
            continue;
        }
        zpickcolor(most_frequent_colour(tiles[i]));
        zplotpixel(0, 0);
        minitiles[i] = zgrabblock(0, 0, 0, 0);
    }
}

void open_windows() {
    zopenwindow(0, 0, -1, windowcols, windowrows, tileimages, std::size(tileimages));
    mapgrid = zfetchmap(0, "mun.zmp", tiletable, objects, object_records);
    require_data_file(mapgrid != nullptr, "mun.zmp", savedmode);
    // The mini tiles are 1x1, so window 1's buffer is 32x32 pixels; it shows window 0's map.
    zopenwindow(1, 0, -1, minicols, minirows, minitiles, std::size(minitiles));
    zsharemap(0, 1);
}

// The arrow keys move the position 8 pixels a frame (Left and Up win), held to the map.
void move_point() {
    const int dx = key_down(left_key) ? -step : key_down(right_key) ? step : 0;
    const int dy = key_down(up_key) ? -step : key_down(down_key) ? step : 0;
    pointx = as_int16(pointx + dx);
    pointy = as_int16(pointy + dy);
    const int16_t right = as_int16(zslotmapcols[0] * tile_size);
    const int16_t bottom = as_int16(zslotmaprows[0] * tile_size);
    if (pointx < 0) pointx = 0;
    if (pointx > right) pointx = right;
    if (pointy < 0) pointy = 0;
    if (pointy > bottom) pointy = bottom;
}

void draw_cross(int x, int y, int arm) {
    zstrokeline(x - arm, y, x + arm, y);
    zstrokeline(x, y - arm, x, y + arm);
}

void play_one_frame() {
    move_point();
    zpanwindow(0, (pointx - zslotworldx[0]) - zslotmaxx[0] / 2 - 1,
               (pointy - zslotworldy[0]) - zslotmaxy[0] / 2 - 1);
    const int mx = (pointx + 1) / tile_size, my = (pointy + 1) / tile_size;
    zpanwindow(1, (mx - zslotworldx[1]) - zslotmaxx[1] / 2,
               (my - zslotworldy[1]) - zslotmaxy[1] / 2);
    zpaintobjects(0, 1, object_records - 1, objectimages, objects, object_image_entries);

    zselecttarget(zslotbuffer[1]);
    zpickcolor(1);
    draw_cross(zconvertx(1, mx), zconverty(1, my), 1);
    zselecttarget(zslotbuffer[0]);
    draw_cross(zconvertx(0, pointx), zconverty(0, pointy), 5);
    zpasteblock(windowcols * tile_size - minicols - 5, 5, zslotbuffer[1], 0);
    zchooseink(1);
    zdrawformatted(0, 0, nullptr, "X: %hi  Y:%hi", pointx, pointy);

    show_window_buffer(0);
}

} // namespace

int main() {
    savedmode = as_int16(zreadvideomode());
    require_vga_or_exit_1();
    print_example_title(67);
    printf("This scrolling example shows how to draw directly on the scrolling window.\n");
    printf("It makes a reduced size map by creating 1x1 tiles with the most common\n");
    printf("color found in each large tile.  This small window is displayed at the top\n");
    printf("right corner, overtop the main scrolling window.  As well, a cross shows\n");
    printf("the current viewing position in both windows.\n");
    windowcols = ask_window_size("\n\nWindow Width (2-20):", windowcols, 2, 20);
    windowrows = ask_window_size("\nWindow Height (2-12):", windowrows, 2, 12);
    minicols = minirows = 32;

    zstartvga();
    require_data_file(zfetchsprites(gamepalette, "munchmap.spr", tileimages, 0, 255) == 0,
                      "munchmap.spr", savedmode);
    require_data_file(zfetchsprites(gamepalette, "munchkin.spr", objectimages, 0, 99) == 0,
                      "munchkin.spr", savedmode);
    zpushpalette(0, 255, gamepalette);
    buildminitiles(tileimages);
    open_windows();

    zselectscreen();
    zfilltarget(0);
    zplacewindow(0, 0, 0);
    zplacewindow(1, 0, 0);
    pointx = pointy = 0;
    zhookkeys();

    play_until_esc(play_one_frame);

    zunhookkeys();
    zclosewindow(0);
    zclosewindow(1);
    zdiscardsprites(tileimages, 0, 255);
    zdiscardsprites(objectimages, 0, object_image_entries - 1);
    zdropmap(mapgrid);
    zswitchvideomode(savedmode);
    return 0;
}
