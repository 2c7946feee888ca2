#include "maze_game.h"

#include "frame.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

int16_t savedmode;
palette mazepalette;
block *tileimages[image_entries];
block *spriteimages[image_entries];
mapobject actors[actor_records];
actor_state actorstate[last_actor + 1];
int16_t tiletypes[256];
int16_t *mazegrid;
int16_t pelletsleft;
int16_t powertimer;
int16_t ghostseaten;
int16_t animframe;
int16_t ghostspeed;

namespace {

constexpr int tile_size = 16;
constexpr int16_t wall_type = 0, pellet_type = 2, power_pellet_type = 3, door_type = 4;
constexpr int16_t eaten_tile = 12;
constexpr int16_t player_speed = 4;
constexpr int16_t most_ghost_speed = 16;
constexpr int16_t power_period = 150;
constexpr int16_t blink_period = 40;
constexpr int16_t dying_frames = 40;
constexpr int16_t eaten_wait = 100;
constexpr int16_t first_ghost_image = 21, frightened_image = 25, first_points_image = 27,
                  first_dying_image = 31, last_dying_image = 34;
constexpr int16_t ghost_points[ghost_count] = {100, 200, 400, 800};
constexpr int16_t player_start_x = 192, player_start_y = 176;
constexpr int16_t ghost_start_x = 176, ghost_start_y = 112;
constexpr int16_t ghost_return_x = 192, ghost_return_y = 144;
constexpr unsigned pellet_tone = 500, power_pellet_tone = 800;
// The second player's start (208, 176) is the farthest: its 16x16 square needs 14x12 tiles.
constexpr int least_maze_columns = 14, least_maze_rows = 12;

// The type of the tile under world pixel (x, y); off the map counts as wall.
int16_t type_at(int slot, int x, int y) {
    const int16_t tile = zreadtile(slot, x, y);
    return tile >= 0 && tile < 256 ? tiletypes[tile] : wall_type;
}

// A wall under any corner of the 16x16 square at (x, y), or the door under its lower-left
// corner.
bool blocked_at(int slot, int x, int y, bool door_blocks) {
    return type_at(slot, x, y) == wall_type || type_at(slot, x + 15, y) == wall_type ||
           type_at(slot, x, y + 15) == wall_type || type_at(slot, x + 15, y + 15) == wall_type ||
           (door_blocks && type_at(slot, x, y + 15) == door_type);
}

// Directions outside 1 to 4 leave the actor where it is, which covers a standing player (0) and a
// ghost's draw of 5.
void move_by(mapobject &actor, int direction, int pixels) {
    switch (direction) {
    case 1:
        actor.x = as_int16(actor.x + pixels);
        break;
    case 2:
        actor.x = as_int16(actor.x - pixels);
        break;
    case 3:
        actor.y = as_int16(actor.y + pixels);
        break;
    case 4:
        actor.y = as_int16(actor.y - pixels);
        break;
    }
}

int16_t ghost_look(int ghost, const maze_cast &cast) {
    // The images follow the ghosts' order, not their record numbers: with first_ghost 1, record 3
    // gets image 23.
    return as_int16(first_ghost_image + ghost - cast.first_ghost);
}

// Writes the eaten tile over the pellet at (x, y), counts it and lets the game check the maze.
void eat_at(int x, int y, unsigned tone, const maze_cast &cast) {
    sound(tone);
    zwritetile(0, x, y, eaten_tile);
    // The tile is replaced and the count lowered before checkpellets runs, because that call may
    // load a new maze and count it afresh.
    --pelletsleft;
    cast.checkpellets();
}

// The wall test, eating and tunnel at the player's new position.
void eat_pellets(int player, int slot, const maze_cast &cast) {
    mapobject &p = actors[player];
    actor_state &state = actorstate[player];
    // Tested before the tunnel can change the position, and acted on at the end, so that a blocked
    // move also undoes a tunnel jump.
    const bool blocked = blocked_at(slot, p.x, p.y, true);
    // The square's middle decides which cell is eaten. Going right from x = 192, the middle is
    // still in column 12 at x = 200 (207 / 16) and reaches column 13 at x = 204 (211 / 16).
    const int cx = p.x + 7, cy = p.y + 7;
    const int16_t centre = zreadtile(slot, cx, cy);
    const int16_t type = centre >= 0 && centre < 256 ? tiletypes[centre] : wall_type;
    if (type == pellet_type) {
        cast.addscore(player, 10);
        eat_at(cx, cy, pellet_tone, cast);
    }
    if (type == power_pellet_type) {
        // Periods add up: a second power pellet with 60 left gives 210.
        powertimer = as_int16(powertimer + power_period);
        eat_at(cx, cy, power_pellet_tone, cast);
    }
    const int map_width = zslotmapcols[0] * tile_size;
    // The tunnel lands clear of both edges, so one jump cannot set off the other. On a map 640
    // pixels wide, x below 4 becomes 608, which is not above 623, and x above 623 becomes 16. Both
    // landing places are multiples of 16, so the player stays on the grid.
    if (p.x < player_speed) {
        p.x = as_int16(map_width - 2 * tile_size);
        zplacewindow(slot, (zslotworldx[slot] + 144) / tile_size, zslotworldy[slot] / tile_size);
    }
    if (p.x > map_width - 17) {
        p.x = tile_size;
        zplacewindow(slot, 0, zslotworldy[slot] / tile_size);
    }
    if (blocked) {
        p.x = state.savedx;
        p.y = state.savedy;
        // A step of 0 lets steer_player read the keys in this same call, so a player stopped by a
        // wall can turn at once.
        state.step = 0;
    }
}

// The dying animation: 31, 32, 33, then 34 held; at its end the player starts again.
void die_a_frame(mapobject &p, actor_state &state) {
    p.image =
        as_int16(std::min(first_dying_image + dying_frames - state.dying, int(last_dying_image)));
    if (--state.dying == 0) {
        p.x = player_start_x;
        p.y = player_start_y;
        p.image = 1;
    }
}

void read_keys(const maze_keys &keys, actor_state &state) {
    // The order is the priority when several keys are held: right, left, up, down. Direction and
    // facing are numbered differently, up being direction 4 but facing 1. With no key held the old
    // direction stays, so the player keeps going.
    const struct {
        int key;
        int16_t direction, facing;
    } turns[] = {{keys.right, 1, 0}, {keys.left, 2, 2}, {keys.up, 4, 1}, {keys.down, 3, 3}};
    for (const auto &turn : turns) {
        if (zkeys[turn.key] == 0) continue;
        state.direction = turn.direction;
        state.facing = turn.facing;
        return;
    }
}

// Player p against ghost g: eats it during a power period, else dies (when not dying already).
void meet_ghost(int ghost, int player, const maze_cast &cast) {
    mapobject &g = actors[ghost];
    if (powertimer > 0) {
        // The third ghost in a row (ghostseaten 2) shows image 29 and scores 400. An eaten ghost
        // cannot be met again until its return sets ghostseaten back to 0, which keeps the index
        // within the four entries.
        g.image = as_int16(first_points_image + ghostseaten);
        cast.addscore(player, ghost_points[ghostseaten]);
        ++ghostseaten;
        actorstate[ghost].wait = eaten_wait;
    } else if (actorstate[player].dying == 0) {
        actorstate[player].dying = dying_frames;
    }
}

void move_ghost(int ghost, const maze_cast &cast) {
    mapobject &g = actors[ghost];
    actor_state &state = actorstate[ghost];
    if (state.wait == 0) {
        wanderghost(ghost);
        if (powertimer > 0) g.image = frightened_image;
        // Below 40 the odd counts show the ghost's own look and the even ones the frightened
        // image, which makes it blink. The countdown's last value, 1, is odd, so the ghost keeps
        // its own look when the period ends.
        if (powertimer % 2 == 1 && powertimer < blink_period) g.image = ghost_look(ghost, cast);
        // The wait is tested again for each player because the first one to eat the ghost sets it,
        // and the second must not score the same ghost.
        for (int p = 0; p < cast.players; ++p)
            if (state.wait == 0 && ztestobjecthit(ghost, actors, spriteimages, p, actors,
                                                  spriteimages, image_entries, image_entries) == 1)
                meet_ghost(ghost, p, cast);
    } else {
        --state.wait;
    }
    // Reached by the countdown from 2 to 1, so the ghost is put back once and starts to wander
    // after the wait has run out.
    if (state.wait == 1) {
        g.x = ghost_return_x;
        g.y = ghost_return_y;
        g.image = ghost_look(ghost, cast);
        ghostseaten = 0;
    }
}

// The scrolling engine takes its tile size from the lowest-numbered tile image, and the maze
// logic works in 16x16 tiles: a tile file that gives no such image cannot be played.
bool tiles_are_the_games() {
    const auto first = std::find_if(std::begin(tileimages), std::end(tileimages),
                                    [](const block *image) { return image != nullptr; });
    return first != std::end(tileimages) && (*first)->width == tile_size &&
           (*first)->height == tile_size;
}

// The map must hold the actors' starts and fill the window: a smaller one ends the game.
void require_room_to_play() {
    const int columns = std::max<int>(zslotcols[0], least_maze_columns);
    const int rows = std::max<int>(zslotrows[0], least_maze_rows);
    if (zslotmapcols[0] >= columns && zslotmaprows[0] >= rows) return;
    zswitchvideomode(savedmode);
    printf("glompa.zmp holds a maze of %dx%d tiles; the game needs at least %dx%d.\n",
           zslotmapcols[0], zslotmaprows[0], columns, rows);
    std::exit(1);
}

// Whether a ghost at (x, y) can move at all: a step of the ghost speed in one of the four
// directions that stays on the map and is not blocked.
bool ghost_can_move(int x, int y, int last_x, int last_y) {
    for (int direction = 1; direction <= 4; ++direction) {
        mapobject trial{1, as_int16(x), as_int16(y), 0};
        move_by(trial, direction, ghostspeed);
        const int tx = std::clamp<int>(trial.x, 0, last_x),
                  ty = std::clamp<int>(trial.y, 0, last_y);
        if ((tx != x || ty != y) && !blocked_at(0, tx, ty, direction == 3)) return true;
    }
    return false;
}

} // namespace

void enter_maze_graphics() {
    zstartvga();
    zchooseink(1);
    zchoosetextmode(2);
    zchoosepaper(254);
    require_data_file(zfetchsprites(mazepalette, "glotile.spr", tileimages, 1, 100) == 0 &&
                          tiles_are_the_games(),
                      "glotile.spr", savedmode);
    require_data_file(zfetchsprites(mazepalette, "glospr.spr", spriteimages, 1, 100) == 0,
                      "glospr.spr", savedmode);
    zpushpalette(0, 255, mazepalette);
}

void fetch_maze() {
    mazegrid = zfetchmap(0, "glompa.zmp", tiletypes, actors, actor_records);
    require_data_file(mazegrid != nullptr, "glompa.zmp", savedmode);
    require_room_to_play();
}

void leave_maze_graphics(int windows) {
    zdetachtick();
    zunhooktimer();
    zunhookkeys();
    for (int slot = 0; slot < windows; ++slot) zclosewindow(slot);
    zdiscardsprites(tileimages, 0, 100);
    zdiscardsprites(spriteimages, 0, 100);
    zdropmap(mazegrid);
    zswitchvideomode(savedmode);
}

void draw_maze_screen() {
    zfilltarget(0);
    zembossbox(0, 0, 319, 199);
}

// Counts in the grid that fetch_maze loaded, using slot 0's size, so it must run after each load.
void countpellets() {
    pelletsleft = 0;
    const int cells = zslotmapcols[0] * zslotmaprows[0];
    for (int i = 0; i < cells; ++i) {
        const int16_t tile = mazegrid[i];
        const int16_t type = tile >= 0 && tile < 256 ? tiletypes[tile] : wall_type;
        if (type == pellet_type || type == power_pellet_type) ++pelletsleft;
    }
}

void place_actors(const maze_cast &cast) {
    for (int p = 0; p < cast.players; ++p)
        actors[p] = {1, as_int16(player_start_x + tile_size * p), player_start_y, 1};
    for (int g = cast.first_ghost; g < cast.first_ghost + ghost_count; ++g) {
        actors[g] = {1, ghost_start_x, ghost_start_y, ghost_look(g, cast)};
        // A step of 16 skips the random draw in wanderghost, so the first move follows direction
        // 4, up; the step then wraps to 0 and the next move draws a direction.
        actorstate[g].step = 16;
        actorstate[g].direction = 4;
    }
    animframe = 1;
}

void steer_player(int player, int slot, const maze_keys &keys, const maze_cast &cast) {
    mapobject &p = actors[player];
    actor_state &state = actorstate[player];
    // Saved before the move because eat_pellets goes back to this position when a wall blocks the
    // player.
    state.savedx = p.x;
    state.savedy = p.y;
    if (state.dying != 0) {
        die_a_frame(p, state);
        return;
    }
    move_by(p, state.direction, player_speed);
    if (state.direction != 0) {
        state.step = as_int16(state.step + player_speed);
        eat_pellets(player, slot, cast);
    }
    if (state.step >= 16) state.step = 0;
    // Keys count just on the 16-pixel grid, every fourth move of 4 pixels, so that turns line up
    // with the corridors.
    if (state.step == 0) read_keys(keys, state);
    if (++animframe > 5) animframe = 1;
    // Each facing has five images in a row: left (2) with animation frame 3 gives image 13.
    p.image = as_int16(state.facing * 5 + animframe);
}

void wanderghost(int ghost) {
    mapobject &g = actors[ghost];
    actor_state &state = actorstate[ghost];
    const int last_x = (zslotmapcols[0] - 1) * tile_size,
              last_y = (zslotmaprows[0] - 1) * tile_size;
    const int16_t start_x = g.x, start_y = g.y;
    // The random walk below tries until the ghost has moved: a ghost walled in on every side
    // stays where it is.
    if (!ghost_can_move(start_x, start_y, last_x, last_y)) return;
    do {
        if (state.step == 0) state.direction = as_int16(rand() % 5 + 1);
        move_by(g, state.direction, ghostspeed);
        state.step = as_int16(state.step + ghostspeed);
        if (state.step >= 16) state.step = 0;
        g.x = as_int16(std::clamp<int>(g.x, 0, last_x));
        g.y = as_int16(std::clamp<int>(g.y, 0, last_y));
        if (blocked_at(0, g.x, g.y, state.direction == 3)) {
            g.x = start_x;
            g.y = start_y;
            state.step = 0;
        }
    } while (g.x == start_x && g.y == start_y);
}

void move_ghosts(const maze_cast &cast) {
    if (powertimer > 0) --powertimer;
    for (int g = cast.first_ghost; g < cast.first_ghost + ghost_count; ++g) move_ghost(g, cast);
}

void reload_maze(const maze_cast &cast) {
    nosound();
    zdropmap(mazegrid);
    // Loading hands the actor table to zfetchmap, so the actors are placed after it; the pellets
    // are likewise counted from the new grid.
    fetch_maze();
    place_actors(cast);
    zplacewindow(0, 5, 5);
    countpellets();
    // A speed of 2 becomes 4, 8 and then 16, where it stays.
    ghostspeed = as_int16(std::min(2 * ghostspeed, int(most_ghost_speed)));
}
