// demo65: tile animation in a scrolling window in 320x200. Between redraws the program changes
// entries of the window's tile image table: tile 7 points at images 1 to 6 in turn, and the
// entries of tiles 8 to 17 rotate by one place every frame. The arrow keys scroll the 10x10-tile
// window over the map; one frame per vertical retrace; Esc ends.
#include <cstdint>

#include "frame.h"
#include "zbk.h"

namespace {

constexpr int up_key = 0x48, left_key = 0x4B, right_key = 0x4D, down_key = 0x50;
constexpr int image_entries = 100;
constexpr int reserved_tile = 7, first_frame = 1, last_frame = 6;
constexpr int first_rotating = 8, last_rotating = 17;
constexpr int object_records = 256;

int16_t savedmode;
block *tileimages[image_entries];
int32_t animframe;
palette gamepalette;
int16_t tiletable[256];
mapobject objects[object_records];
int16_t *mapgrid;

// Tile 7 shows the next of images 1 to 6; tiles 8 to 17 each take the next one's image, 17
// taking 8's.
void animatetiles() {
    if (++animframe > last_frame) animframe = first_frame;
    tileimages[reserved_tile] = tileimages[animframe];
    block *const first = tileimages[first_rotating];
    for (int tile = first_rotating; tile < last_rotating; ++tile)
        tileimages[tile] = tileimages[tile + 1];
    tileimages[last_rotating] = first;
}

void play_one_frame() {
    int16_t dx = 0, dy = 0;
    animatetiles();
    if (key_down(right_key)) {
        dx = 4;
    } else if (key_down(left_key)) {
        dx = -4;
    }
    if (key_down(down_key)) dy = as_int16(dy + 4);
    if (key_down(up_key)) dy = as_int16(dy - 4);
    zpanwindow(0, dx, dy);
    zawaitretrace();
    zpasteblock(0, 0, zslotbuffer[0], 0);
}

// Every block once: entry 7 only borrows one of entries 1 to 6.
void release_images() {
    tileimages[reserved_tile] = nullptr;
    zdiscardsprites(tileimages, 0, image_entries - 1);
}

} // namespace

int main() {
    savedmode = as_int16(zreadvideomode());
    require_vga_or_exit_1();
    print_example_title(65);
    printf("Tile Animation!\n");
    printf("This example shows two method of animating tiles within a scrolling window.\n");
    printf("The first technique is to reserve a tile number for the animated tile.\n");
    printf("The pointer contained in the tile array will be changed, so each time the\n");
    printf("screen is drawn a new image represents that tile.  If you look at the\n");
    printf("anim.spr file, I've set up the first animating tile in positions 1-6.\n");
    printf("The seventh position is the tile I will animate, and is the same image\n");
    printf("as tile 1.  This lets you draw the map using tile 7.  If you use tiles\n");
    printf("1 to 6 on the map, they will not animate under this method.  Since tile\n");
    printf("seven's image pointer is going to change, we have to free the original\n");
    printf("image first.\n");
    printf("Use the arrow keys to scroll and ESC quits.\n");
    printf("\nPress any key to begin.\n");
    wait_for_key();

    zstartvga();
    animframe = first_frame;
    require_data_file(zfetchsprites(gamepalette, "anim.spr", tileimages, 0, image_entries - 1) == 0,
                      "anim.spr", savedmode);
    zdiscardblock(tileimages[reserved_tile]);
    tileimages[reserved_tile] = tileimages[animframe];
    zpushpalette(0, 255, gamepalette);
    zopenwindow(0, 0, -1, 10, 10, tileimages, image_entries);
    mapgrid = zfetchmap(0, "anim.zmp", tiletable, objects, object_records);
    require_data_file(mapgrid != nullptr, "anim.zmp", savedmode);
    zfilltarget(0);
    zplacewindow(0, 0, 0);
    zhookkeys();

    play_until_esc(play_one_frame);

    zunhookkeys();
    zclosewindow(0);
    release_images();
    zdropmap(mapgrid);
    zswitchvideomode(savedmode);
    return 0;
}
