// The eight-way scrolling platform game that demo62 (320x200) and demo63 (640x480 SVGA) play: a
// figure walks and jumps through a map of 16x16 tiles, rides elevators up and down, and creatures
// patrol the platforms near the view. Window 0 of the scrolling engine follows the figure. Both
// games read the same data files and follow the same rules; each program keeps its own
// introduction, prompts, video mode and frame output.
#include "platform_game.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "frame.h"
#include "zbk.h"

int16_t savedmode;
int16_t windowcols, windowrows;
int32_t framecount;

namespace {

// Scan codes of the keys the game reads from zkeys.
constexpr int esc_key = 0x01, ctrl_key = 0x1D, up_key = 0x48, left_key = 0x4B, right_key = 0x4D,
              down_key = 0x50;

// Tile classes by tile number: below 50 empty, 50-99 platform, 100 and up wall.
constexpr int16_t first_platform_tile = 50;
constexpr int16_t first_wall_tile = 100;
constexpr int16_t shaft_tile = 104;
constexpr int16_t car_tile = 105;

constexpr int tile_size = 16;
constexpr int player_object = 37;
constexpr int last_creature = 36;
constexpr int object_records = 101;
constexpr int object_image_entries = 52;
constexpr int elevator_limit = 30;
constexpr int covered_rows = 200;
constexpr int creature_margin = 100;
constexpr int32_t hundred_hertz = 11931;

// Player images.
constexpr int16_t first_right_step = 1, last_right_step = 4, first_left_step = 5,
                  last_left_step = 8, standing_left = 9, standing_right = 1, airborne_left = 6,
                  airborne_right = 2;
// Creature images.
constexpr int16_t first_creature_right = 12, last_creature_right = 15, first_creature_left = 16,
                  last_creature_left = 19;

// What `facing` holds.
constexpr int16_t not_turned = 0, facing_left = 1, facing_right = 2;

struct elevator {
    int16_t carrow;  // map row the car occupies
    int16_t homerow; // row where the car was found
    int16_t column;
    int16_t delay; // frames before a raised car sinks
};

block *tileimages[256];
block *objectimages[object_image_entries];
palette gamepalette;
mapobject objects[object_records];
int16_t tiletable[256];
int16_t *mapgrid;

int16_t falling, yspeed, walkframe, facing, oldx, oldy, viewdx, viewdy;
int16_t floorleft, floorright, ceilingleft, ceilingright;

elevator elevators[elevator_limit];
int16_t elevatorcount;
int16_t ridingelevator = -1;
int16_t coveredtiles[covered_rows];

mapobject &player() {
    return objects[player_object];
}

// T(x, y): the tile under world pixel (x, y) of slot 0, -1 off the map.
int16_t tile_at(int x, int y) {
    return zreadtile(0, x, y);
}

int16_t down_to_grid(int value) {
    return as_int16(value / tile_size * tile_size);
}

bool is_wall(int16_t tile) {
    return tile >= first_wall_tile;
}

bool is_solid(int16_t tile) {
    return tile >= first_platform_tile;
}

void stopatleftwall() {
    mapobject &p = player();
    if (is_wall(tile_at(p.x, p.y)) || is_wall(tile_at(p.x, p.y + 15))) {
        p.x = as_int16(down_to_grid(p.x) + tile_size);
    }
}

void stopatrightwall() {
    mapobject &p = player();
    if (is_wall(tile_at(p.x + 16, p.y + 1)) || is_wall(tile_at(p.x + 16, p.y + 15))) {
        p.x = down_to_grid(p.x);
    }
}

void landonfloor() {
    mapobject &p = player();
    floorleft = tile_at(p.x, p.y + 16);
    floorright = tile_at(p.x + 15, p.y + 16);
    if (!is_solid(floorleft) && !is_solid(floorright)) {
        falling = 1;
        return;
    }
    p.y = down_to_grid(p.y);
    falling = 0;
    yspeed = 0;
}

void bumpceiling(int16_t keep) {
    mapobject &p = player();
    ceilingleft = tile_at(p.x, p.y - 1);
    ceilingright = tile_at(p.x + 15, p.y - 1);
    if (!is_solid(ceilingleft) && !is_solid(ceilingright)) {
        falling = 1;
        return;
    }
    p.y = keep != 0 ? down_to_grid(p.y) : as_int16(down_to_grid(p.y) + tile_size);
    falling = 0;
    yspeed = 0;
}

void findelevators() {
    for (int r = 0; r <= zslotmaprows[0]; ++r) {
        for (int c = 0; c <= zslotmapcols[0]; ++c) {
            // The table holds 30 cars and the covered tiles 200 rows: a map with more cars, or
            // cars further down, gets no more elevators.
            if (tile_at(tile_size * c, tile_size * r) != car_tile) continue;
            if (elevatorcount >= elevator_limit || r >= covered_rows) continue;
            elevator &e = elevators[elevatorcount];
            e.carrow = e.homerow = as_int16(r);
            e.column = as_int16(c);
            e.delay = 0;
            for (int16_t &tile : coveredtiles) tile = 0;
            ++elevatorcount;
        }
    }
}

// Whether the car lies in the 3x3 cells around the figure's top-left cell.
bool car_beside_player(const elevator &e) {
    const int px = player().x / tile_size, py = player().y / tile_size;
    return e.column >= px - 1 && e.column <= px + 1 && e.carrow >= py - 1 && e.carrow <= py + 1;
}

// The car moves one row down: the tile it covered comes back and the car is written below it.
void sink_car(int16_t index) {
    elevator &e = elevators[index];
    zwritetile(0, tile_size * e.column, tile_size * e.carrow, coveredtiles[e.carrow]);
    zwritetile(0, tile_size * e.column, tile_size * (e.carrow + 1), car_tile);
    ++e.carrow;
    if (e.carrow == e.homerow) ridingelevator = -1;
}

void raiseelevator(int16_t keep) {
    for (int16_t i = 0; i < elevatorcount; ++i) {
        elevator &e = elevators[i];
        // A car in the top row has no row above it to rise into.
        if (!car_beside_player(e) || (ridingelevator != -1 && ridingelevator != i) ||
            player().y <= 16 || e.carrow == 0) {
            continue;
        }
        bumpceiling(keep);
        if (is_solid(ceilingleft) || is_solid(ceilingright)) continue;
        coveredtiles[e.carrow - 1] = tile_at(tile_size * e.column, tile_size * (e.carrow - 1));
        zwritetile(0, tile_size * e.column, tile_size * e.carrow, shaft_tile);
        zwritetile(0, tile_size * e.column, tile_size * (e.carrow - 1), car_tile);
        ridingelevator = i;
        e.delay = 10;
        player().y = as_int16(player().y - tile_size);
        --e.carrow;
    }
}

void lowerelevator() {
    for (int16_t i = 0; i < elevatorcount; ++i) {
        elevator &e = elevators[i];
        if (!car_beside_player(e) || e.carrow == e.homerow) continue;
        sink_car(i);
        e.delay = 10;
        player().y = as_int16(player().y + tile_size);
    }
}

void stepelevators() {
    for (int16_t i = 0; i < elevatorcount; ++i) {
        elevator &e = elevators[i];
        if (e.carrow == e.homerow) continue;
        if (e.delay == 0) {
            sink_car(i);
        } else {
            --e.delay;
        }
    }
}

// One step of a creature walking right, then (also right after turning) one step left.
void walk_creature(mapobject &o) {
    if (static_cast<uint16_t>(o.image) < first_creature_left) {
        o.image = as_int16(o.image + 1);
        if (o.image > last_creature_right) o.image = first_creature_right;
        o.x = as_int16(o.x + 3);
        const int16_t ahead = tile_at(o.x + 16, o.y + 16), wall = tile_at(o.x + 16, o.y + 8);
        if (!is_solid(ahead) || is_solid(wall)) o.image = first_creature_left;
    }
    if (o.image > last_creature_right) {
        o.image = as_int16(o.image + 1);
        if (o.image > last_creature_left) o.image = first_creature_left;
        o.x = as_int16(o.x - 3);
        const int16_t ahead = tile_at(o.x, o.y + 16), wall = tile_at(o.x, o.y + 8);
        if (!is_solid(ahead) || is_solid(wall)) o.image = first_creature_right;
    }
}

void moveobjects() {
    for (int i = 0; i <= last_creature; ++i) {
        mapobject &o = objects[i];
        // An image number the table does not hold counts as a missing image.
        if (o.flags != 1 || o.image < 0 || o.image >= object_image_entries ||
            objectimages[o.image] == nullptr || !ztestnearwindow(0, o.x, o.y, creature_margin)) {
            continue;
        }
        walk_creature(o);
    }
}

void step_left() {
    player().x = as_int16(player().x - 8);
    stopatleftwall();
    if (facing != facing_left) {
        facing = facing_left;
        walkframe = first_left_step;
    }
    if (++walkframe > last_left_step) walkframe = first_left_step;
}

void step_right() {
    player().x = as_int16(player().x + 8);
    stopatrightwall();
    if (facing != facing_right) {
        facing = facing_right;
        walkframe = first_right_step;
    }
    if (++walkframe > last_right_step) walkframe = first_right_step;
}

bool standing_on_car() {
    return floorleft == car_tile || floorright == car_tile;
}

// Steps 1 to 15 of a frame: the figure, the view, the elevators, the creatures and the output.
void play_one_frame(const platform_game_rules &rules) {
    mapobject &p = player();
    oldx = p.x;
    oldy = p.y;
    viewdx = 0;
    viewdy = 0;

    if (falling == 1) yspeed = as_int16(yspeed + 2);
    if (yspeed > 15) yspeed = 15;
    if (key_down(ctrl_key) && falling == 0) {
        falling = 1;
        yspeed = -14;
    }
    if (key_down(left_key)) {
        step_left();
    } else if (key_down(right_key)) {
        step_right();
    }
    p.image = walkframe;
    if (p.x == oldx) p.image = facing == facing_left ? standing_left : standing_right;

    p.y = as_int16(p.y + yspeed);
    if (p.y < 0) p.y = 0;
    if (yspeed < 0) bumpceiling(0);
    if (falling == 1) p.image = facing == facing_left ? airborne_left : airborne_right;
    landonfloor();

    viewdx = as_int16((p.x - zslotworldx[0]) - zslotmaxx[0] / 2 - rules.centring_offset);
    viewdy = as_int16((p.y - zslotworldy[0]) - zslotmaxy[0] / 2 - rules.centring_offset);
    if (key_down(up_key)) {
        if (standing_on_car()) {
            raiseelevator(rules.raise_keeps_height);
        } else {
            viewdy = -4;
        }
    }
    if (key_down(down_key)) {
        if (standing_on_car()) {
            lowerelevator();
        } else {
            viewdy = 4;
        }
    }

    stepelevators();
    moveobjects();

    zpanwindow(0, viewdx, viewdy);
    zpaintobjects(0, 1, 100, objectimages, objects, object_image_entries);
    rules.show_frame();
}

} // namespace

void load_game() {
    require_data_file(zfetchsprites(gamepalette, "munchmap.spr", tileimages, 0, 254) == 0,
                      "munchmap.spr", savedmode);
    require_data_file(zfetchsprites(gamepalette, "munchkin.spr", objectimages, 0, 50) == 0,
                      "munchkin.spr", savedmode);
    zpushpalette(0, 255, gamepalette);
    zopenwindow(0, 0, -1, windowcols, windowrows, tileimages, std::size(tileimages));
    for (mapobject &o : objects) o = {};
    mapgrid = zfetchmap(0, "mun.zmp", tiletable, objects, object_records);
    require_data_file(mapgrid != nullptr, "mun.zmp", savedmode);
    findelevators();
}

void play_game(const platform_game_rules &rules) {
    zplacewindow(0, 0, 0);
    zhookkeys();

    player() = {1, 16, 242, first_right_step};
    falling = 0;
    yspeed = 0;
    walkframe = 2;
    facing = not_turned;

    elapsedticks = 0;
    zhooktimer();
    zattachtick(countelapsed, hundred_hertz);

    framecount = 0;
    do {
        play_one_frame(rules);
        ++framecount;
    } while (!key_down(esc_key));

    zdetachtick();
    zunhooktimer();
    zunhookkeys();
    zclosewindow(0);
    zdiscardsprites(tileimages, 0, 254);
    zdiscardsprites(objectimages, 0, 50);
    zdropmap(mapgrid);
}
