// demo57: ten ways of combining scrolling windows and parallax layers in 320x200. One to four
// windows (slots 0 to 3), each with a buffer of its own or drawn as a transparent layer into
// another's; the user picks a set-up from a text menu, and the arrow keys then scroll every open
// slot, each at its own speed, until Esc.
#include <cstdint>

#include "frame.h"
#include "zbk.h"

namespace {

constexpr int up_key = 0x48, left_key = 0x4B, right_key = 0x4D, down_key = 0x50;
constexpr int layers = 4, set_images = 6, setups = 10, object_room = 5;
constexpr int32_t hundred_hertz = 11931;
constexpr int own = -1; // the parent of a window with a buffer of its own

// One slot of a set-up: its tile set (1-4, 0 for none), its size in pixels, the slot whose
// buffer it draws into (own: its own) and, for its own buffer, where that shows on the screen.
struct layer_setup {
    int16_t set, width, height, parent, screen_x, screen_y;
};
// clang-format off
constexpr layer_setup setup_table[setups][layers] = {
    {{3, 128, 96, own, 0, 0}, {2, 128, 96, own, 128, 0}, {3, 128, 96, own, 0, 100},
     {4, 128, 96, own, 128, 100}},
    {{4, 320, 192, own, 0, 0}, {}, {}, {}},
    {{4, 320, 192, own, 0, 0}, {2, 320, 192, 0, 0, 0}, {}, {}},
    {{1, 256, 192, own, 0, 0}, {2, 256, 192, 0, 0, 0}, {3, 256, 192, 0, 0, 0}, {}},
    {{1, 256, 192, own, 0, 0}, {3, 256, 192, 0, 0, 0}, {2, 256, 192, 0, 0, 0},
     {4, 256, 192, 0, 0, 0}},
    {{1, 128, 192, own, 0, 0}, {2, 128, 192, own, 128, 0}, {}, {}},
    {{1, 128, 192, own, 0, 0}, {2, 128, 192, own, 128, 0}, {3, 128, 192, 0, 0, 0},
     {4, 128, 192, 1, 0, 0}},
    {{3, 320, 96, own, 0, 0}, {2, 320, 96, own, 0, 100}, {}, {}},
    {{3, 320, 96, own, 0, 0}, {2, 320, 96, own, 0, 100}, {3, 320, 96, 0, 0, 0},
     {4, 320, 96, 1, 0, 0}},
    {{3, 128, 192, own, 0, 0}, {2, 128, 192, 0, 0, 0}, {4, 128, 192, 0, 0, 0},
     {4, 128, 192, own, 128, 0}},
};
// clang-format on
constexpr const char *set_files[layers] = {"test1.spr", "test2.spr", "test3.spr", "test4.spr"};
constexpr const char *layer_maps[layers] = {"test4.zmp", "test3.zmp", "test2.zmp", "test1.zmp"};

int16_t savedmode;
// Not a set-up until the answer is read: an answer that is no number opens no window.
int16_t setupchoice = -1;
block *tilesets[layers][set_images];
palette setpalette;
int16_t tilewidths[layers], tileheights[layers];
int16_t *layergrids[layers];
int16_t layertables[layers][256];
mapobject layerobjects[object_room];
int16_t layeractive[layers];
int16_t stepx, stepy;
int64_t framecount; // a set-up outside the menu draws nothing and counts fast

bool known_setup() {
    return setupchoice >= 0 && setupchoice < setups;
}

void loadtilesets() {
    for (int set = 0; set < layers; ++set)
        require_data_file(zfetchsprites(setpalette, set_files[set], tilesets[set], 1, 5) == 0,
                          set_files[set], savedmode);
    zpushpalette(0, 255, setpalette);
}

// Image 1's size, image 2's for test2.spr; a set without that image has no tile size, and no
// window is opened with it.
void readtilesizes() {
    for (int set = 0; set < layers; ++set) {
        const block *measured = tilesets[set][set == 1 ? 2 : 1];
        tilewidths[set] = measured ? zquerywidth(measured) : 0;
        tileheights[set] = measured ? zqueryheight(measured) : 0;
    }
}

void setupwindows() {
    if (!known_setup()) return;
    for (int slot = 0; slot < layers; ++slot) {
        const layer_setup &layer = setup_table[setupchoice][slot];
        if (layer.set == 0) continue;
        const int set = layer.set - 1;
        if (tilewidths[set] <= 0 || tileheights[set] <= 0) continue;
        zopenwindow(slot, layer.parent == own ? 0 : 1, layer.parent, layer.width / tilewidths[set],
                    layer.height / tileheights[set], tilesets[set], set_images);
    }
}

void loadlayermaps() {
    for (int slot = 0; slot < layers; ++slot) {
        layergrids[slot] =
            zfetchmap(slot, layer_maps[slot], layertables[slot], layerobjects, object_room);
        require_data_file(layergrids[slot] != nullptr, layer_maps[slot], savedmode);
    }
    for (int slot = 0; slot < layers; ++slot) {
        if (zslottilewidth[slot] <= 0) continue;
        zplacewindow(slot, 0, 0);
        layeractive[slot] = 1;
    }
}

// The keys give 16 pixels a frame (Down and Right win); slot k moves (k + 1) quarters of it, so
// that each layer in front moves faster than the one behind it. Then every own buffer shows.
void play_one_frame() {
    stepx = stepy = 0;
    if (key_down(up_key)) stepy = -16;
    if (key_down(down_key)) stepy = 16;
    if (key_down(left_key)) stepx = -16;
    if (key_down(right_key)) stepx = 16;
    for (int slot = 0; slot < layers; ++slot)
        if (layeractive[slot] == 1)
            zpanwindow(slot, (slot + 1) * stepx / 4, (slot + 1) * stepy / 4);
    if (!known_setup()) return;
    for (int slot = 0; slot < layers; ++slot) {
        const layer_setup &layer = setup_table[setupchoice][slot];
        if (layeractive[slot] == 1 && layer.parent == own)
            zpasteblock(layer.screen_x, layer.screen_y, zslotbuffer[slot], 0);
    }
}

void print_introduction() {
    printf("ZBK v5.0  Scrolling Possibilities Demo\n");
    printf("This demo is meant to show the versatility of ZBK's scrolling\n");
    printf("library.  It does not show all of the possible scrolling combinations\n");
    printf("but it gives you some setups that you can base a game around.\n\n");
    printf("ZBK lets you show up to 50 maps at once, each in a window of its own or\n");
    printf("as a parallax layer over another, in any combination of the two.  This\n");
    printf("demo makes no attempt to show all of these possibilities.\n\n");
    printf("Choose your scrolling setup:\n\n");
    printf("[0] 4 windows\n");
    printf("[1] 1 window, 1 scrolling level\n");
    printf("[2] 1 window, 2 scrolling levels\n");
    printf("[3] 1 window, 3 scrolling levels\n");
    printf("[4] 1 window, 4 scrolling levels\n");
    printf("[5] 2 windows, 1 scrolling level, vertical\n");
    printf("[6] 2 windows, 2 scrolling levels, vertical\n");
    printf("[7] 2 windows, 1 scrolling level, horizontal\n");
    printf("[8] 2 windows, 2 scrolling levels, horizontal\n");
    printf("[9] 2 windows, 1 with 3 levels, the other with 1 level\n");
    printf("Enter your setup:");
}

} // namespace

int main() {
    savedmode = as_int16(zreadvideomode());
    print_introduction();
    int answer = setupchoice;
    scanf("%i", &answer);
    setupchoice = as_int16(answer);

    zstartvga();
    loadtilesets();
    readtilesizes();
    setupwindows();
    loadlayermaps();
    zhookkeys();
    elapsedticks = 0;
    zhooktimer();
    zattachtick(countelapsed, hundred_hertz);

    framecount = play_until_esc(play_one_frame);

    zdetachtick();
    zunhooktimer();
    zunhookkeys();
    for (int16_t *grid : layergrids) zdropmap(grid);
    for (int slot = 0; slot < layers; ++slot) zclosewindow(slot);
    zswitchvideomode(savedmode);
    print_report_r2(elapsedticks, framecount);
    return 0;
}
