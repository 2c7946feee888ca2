// demo56: parallax scrolling with two tile layers in 320x200. A far layer with drifting clouds
// and a near layer drawn over it, see-through where its pixels are colour 0; yellow balls wander
// at random between the two layers and in front of both. The arrow keys move the view, S saves
// both maps with their objects, L loads them back, Esc ends with a timing report.
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "frame.h"
#include "parallax.h"
#include "zbk.h"

namespace {

constexpr int s_key = 0x1F, l_key = 0x26;
constexpr int32_t seventy_hertz = 17045;
constexpr int last_cloud_record = 99;

block *backtiles[256];
block *fronttiles[256];
mapobject backlist[parallax_records];
int16_t backtable[256], fronttable[256];
int16_t *backgrid;
int16_t lastcloud;
int16_t cloudspeeds[last_cloud_record + 1];
int32_t framecount;

void findlastobjects() {
    lastcloud = last_used_record(backlist, 0, last_cloud_record);
    findlastballs();
}

// -3 to 2 pixels a frame, never 0 (1 in its place).
void pickcloudspeeds() {
    for (int i = 0; i <= lastcloud; ++i) {
        const int speed = rand() % 6 - 3;
        cloudspeeds[i] = as_int16(speed == 0 ? 1 : speed);
    }
}

// A cloud leaving the far map on one side comes back on the other.
void driftclouds() {
    const int width = zslotmapcols[0] * zslottilewidth[0];
    for (int i = 0; i <= lastcloud; ++i) {
        mapobject &cloud = backlist[i];
        cloud.x = as_int16(cloud.x + cloudspeeds[i]);
        if (cloud.x < -80) {
            cloud.x = as_int16(width);
        } else if (cloud.x > width) {
            cloud.x = -80;
        }
    }
}

// Holding the key freezes the picture until it is let go, one retrace at a time.
void wait_for_release(int scan_code) {
    while (key_down(scan_code)) zawaitretrace();
}

void save_maps() {
    zstoremap(1, "savefron.zmp", frontgrid, fronttable, frontlist, front_records_to_keep());
    zstoremap(0, "saveback.zmp", backgrid, backtable, backlist, lastcloud + 1);
}

// Reads the saved maps back in place of the shown ones. Before anything was saved there is
// nothing to read: the maps shown stay as they are.
void load_maps() {
    if (!file_exists("savefron.zmp") || !file_exists("saveback.zmp")) return;
    zdropmap(frontgrid);
    zdropmap(backgrid);
    frontgrid = zfetchmap(1, "savefron.zmp", fronttable, frontlist, parallax_records);
    backgrid = zfetchmap(0, "saveback.zmp", backtable, backlist, parallax_records);
    require_data_file(frontgrid != nullptr, "savefron.zmp", savedmode);
    require_data_file(backgrid != nullptr, "saveback.zmp", savedmode);
}

void play_one_frame() {
    driftclouds();
    wanderballs();
    move_view();
    const int front_dx = viewx - zslotworldx[1], front_dy = viewy - zslotworldy[1];
    zpanwindow(0, front_dx * 5 / 4, front_dy);
    zpaintobjects(0, 0, lastcloud, objectimages, backlist, parallax_images);
    zpaintobjects(0, first_behind_ball, lastbehindball, objectimages, frontlist, parallax_images);
    zpanwindow(1, front_dx, front_dy);
    zpaintobjects(1, 0, lastfrontball, objectimages, frontlist, parallax_images);
    show_window_buffer(0);
    if (key_down(s_key)) {
        wait_for_release(s_key);
        save_maps();
    }
    if (key_down(l_key)) {
        wait_for_release(l_key);
        load_maps();
    }
}

} // namespace

int main() {
    savedmode = as_int16(zreadvideomode());
    require_vga_or_exit_1();
    print_example_title(56);
    printf("This program uses the scrolling library to create a parallax scrolling\n");
    printf("world with two layers.  There are three kinds of objects in the world\n");
    printf("clouds, yellow balls (wearing shades) that move behind the front layer,\n");
    printf("and yellow balls that move in front.  Use the arrow keys to move around\n");
    printf("and ESC will exit.\n");
    printf("You can also save and load the map by pressing S and L.\n");
    printf("\nPress any key to begin\n");
    wait_for_key();

    zstartvga();
    load_objects();
    zfetchsprites(gamepalette, "paraback.spr", backtiles, 0, 255);
    zfetchsprites(gamepalette, "parafron.spr", fronttiles, 0, 255);
    zpushpalette(0, 255, gamepalette);
    zopenwindow(0, 0, 0, 10, 6, backtiles, std::size(backtiles));
    zopenwindow(1, 1, 0, 20, 13, fronttiles, std::size(fronttiles));
    backgrid = zfetchmap(0, "paramapb.zmp", backtable, backlist, parallax_records);
    require_data_file(backgrid != nullptr, "paramapb.zmp", savedmode);
    frontgrid = zfetchmap(1, "paramapf.zmp", fronttable, frontlist, parallax_records);
    require_data_file(frontgrid != nullptr, "paramapf.zmp", savedmode);
    zplacewindow(0, 0, 0);
    zplacewindow(1, 0, 0);

    findlastobjects();
    pickcloudspeeds();
    zhookkeys();
    elapsedticks = 0;
    zhooktimer();
    zattachtick(countelapsed, seventy_hertz);

    framecount = play_until_esc(play_one_frame);

    zdetachtick();
    zunhooktimer();
    zclosewindow(1);
    zclosewindow(0);
    zunhookkeys();
    zdiscardsprites(fronttiles, 0, 255);
    zdiscardsprites(backtiles, 0, 255);
    zdiscardsprites(objectimages, 0, parallax_images - 1);
    zdropmap(backgrid);
    zdropmap(frontgrid);
    zswitchvideomode(savedmode);
    print_report_r3(elapsedticks, framecount);
    return 0;
}
