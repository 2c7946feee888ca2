// Example 60: a paddle-and-ball game on the sprite engine. The mouse moves the paddle in the lower
// part of a walled playfield; the ball bounces off the walls, the paddle and a wall of bricks,
// knocking the bricks out, and speeds up as they fall. The right button alone ends the game.
// One frame is drawn per display refresh.
#include <cstdint>
#include <cstdlib>

#include "frame.h"
#include "sprite_demo.h"
#include "zbk.h"

namespace {

constexpr int paddle = 0, ball = 1;
constexpr int paddle_image = 1, ball_image = 2, brick_image = 3, logo_image = 4;
constexpr int brick_rows = 10, brick_columns = 28;
constexpr int brick_colours_above = 28; // a screen colour above this belongs to a brick

palette colours;
block *images[31];

// Image number of each brick, 0 for none. Row 0 and column 0 stay empty; rows 1-9 and columns
// 1-27 are full, the logo's bricks (image 4) spelling the toolkit's name in rows 2-8.
int16_t bricks[brick_rows][brick_columns];

constexpr const char *logo[7] = {
    // columns 2 to 26
    "...#####..####...#...#...", "......#...#...#..#..#....", ".....#....#...#..#.#.....",
    "....###...####...##......", "...#......#...#..#.#.....", "..#.......#...#..#..#....",
    "..#####...####...#...#...",
};

float bx, by; // the ball's position
float dx, dy; // its velocity
float sx, sy; // base speeds
int16_t knocked;

void fill_brick_table() {
    for (int r = 0; r < brick_rows; ++r)
        for (int c = 0; c < brick_columns; ++c) bricks[r][c] = r == 0 || c == 0 ? 0 : brick_image;
    for (int r = 2; r <= 8; ++r)
        for (int c = 2; c <= 26; ++c)
            if (logo[r - 2][c - 2] == '#') bricks[r][c] = logo_image;
}

int brick_left(int c) {
    return 57 + 7 * c;
}
int brick_top(int r) {
    return 20 + 5 * r;
}

void click() {
    sound(200);
    nosound();
}

void start_mouse_or_exit() {
    const int16_t buttons = zstartmouse();
    if (buttons == 0) {
        printf("Mouse not detected.  You need a mouse for this example program\n");
        printf("Press any key\n");
        getch();
        exit(1);
    }
    printf("Mouse with %i buttons detected.\n", buttons);
}

void print_introduction() {
    print_example_title(60);
    printf("This program demonstrates use of the sprite library to create a simple\n");
    printf("WALLBASH game. The user moves a paddle with the mouse and hits the ball\n");
    printf("around the screen, trying to knock out the bricks.\n");
    printf("Clicking the right mouse button will quit.\n");
    printf("\nPress any key\n");
}

// The bands, the playfield, its frame and the bricks, drawn into the work buffer, then copied to
// the screen and the back buffer.
void draw_scene() {
    zselecttarget(zspritework);
    for (int y = 0; y <= 199; ++y) {
        zpickcolor(y / 8 + 1);
        zstrokeline(0, y, 319, y);
    }
    zpickcolor(0);
    zfillbox(50, 10, 270, 189);
    zpickcolor(16);
    zstrokerect(49, 9, 271, 190);
    for (int c = 0; c < brick_columns; ++c)
        for (int r = 0; r < brick_rows; ++r)
            if (bricks[r][c] != 0)
                zpasteblock(brick_left(c), brick_top(r), images[bricks[r][c]], 0);
    zcopyregion(0, 0, 319, 199, zspritework, 0, 0, nullptr);
    zcopyregion(0, 0, 319, 199, zspritework, 0, 0, zspriteback);
    zselectscreen();
}

void bounce_off_walls() {
    if (bx > 267.0f) {
        click();
        bx = 267.0f;
        dx = -dx;
    }
    if (bx < 49.0f) {
        click();
        bx = 49.0f;
        dx = -dx;
    }
    if (by < 9.0f) {
        click();
        by = 9.0f;
        dy = -dy;
    }
}

void restart_lost_ball() {
    if (spritetable[ball].y <= 186) return;
    for (unsigned hertz = 2000; hertz >= 200; --hertz) sound(hertz);
    nosound();
    bx = 160.0f;
    by = 100.0f;
}

// The further right of the paddle's x the ball hits, the further right it leaves.
void bounce_off_paddle() {
    if (ztouchsprites(paddle, ball) != 1) return;
    sound(900);
    dy = -sy;
    const int p = spritetable[paddle].x, b = spritetable[ball].x;
    if (b > p + 21)
        dx = 4 * sx;
    else if (b > p + 18)
        dx = 2 * sx;
    else if (b > p + 12)
        dx = sx;
    else if (b > p + 6)
        dx = -sx;
    else if (b > p + 3)
        dx = -2 * sx;
    else
        dx = -4 * sx;
}

// Removes the brick whose cell holds the point at (ox, oy) from the ball's position, if any.
void knockbrick(int ox, int oy) {
    sound(600);
    zpickcolor(0);
    const int x = spritetable[ball].x + ox, y = spritetable[ball].y + oy;
    for (int c = 1; c < brick_columns; ++c) {
        for (int r = 1; r < brick_rows; ++r) {
            if (bricks[r][c] == 0) continue;
            const int left = brick_left(c), top = brick_top(r);
            if (x < left || x > left + 6 || y < top || y > top + 4) continue;
            zselecttarget(zspritework);
            zfillbox(left, top, left + 6, top + 4);
            zselecttarget(zspriteback);
            zfillbox(left, top, left + 6, top + 4);
            zselectscreen();
            zcopyregion(left, top, left + 6, top + 4, zspritework, left, top, nullptr);
            knocked += 1;
            bricks[r][c] = 0;
            if (knocked % 15 == 0) {
                sx += 0.1f;
                sy += 0.1f;
            }
        }
    }
}

bool brick_at(int x, int y) {
    return zpeekpixel(x, y) > brick_colours_above;
}

// The screen still shows the previous frame: the four probes around the ball read it.
void bounce_off_bricks() {
    const int x = spritetable[ball].x, y = spritetable[ball].y;
    const bool above = brick_at(x + 3, y - 1), below = brick_at(x + 3, y + 6);
    const bool left = brick_at(x - 1, y + 3), right = brick_at(x + 6, y + 3);
    if (above) {
        knockbrick(3, -1);
        dy = sy;
    } else if (below) {
        knockbrick(3, 6);
        dy = -sy;
    }
    if (left) {
        knockbrick(-1, 3);
        bx += 2.0f;
        dx = -dx;
    } else if (right) {
        knockbrick(6, 3);
        bx += -2.0f;
        dx = -dx;
    }
}

void playbrickframe() {
    zawaitretrace();
    zwipesprites();
    spritetable[paddle].x = zptrx.load();
    spritetable[paddle].y = zptry.load();
    bounce_off_walls();
    bx += dx;
    by += dy;
    spritetable[ball].x = int16_t(bx);
    spritetable[ball].y = int16_t(by);
    restart_lost_ball();
    bounce_off_paddle();
    bounce_off_bricks();
    nosound();
    zadvancesprites(1);
}

} // namespace

int main() {
    start_mouse_or_exit();
    require_vga_or_exit_1();
    print_introduction();
    wait_for_key();

    enter_sprite_graphics(colours, "break.spr", images, 30, 2);
    fill_brick_table();
    draw_scene();
    zactivatesprite(paddle, 160, 100, paddle_image);
    zactivatesprite(ball, 160, 100, ball_image);

    zlimitpointer(50, 129, 245, 179);
    bx = 160.0f, by = 100.0f;
    dx = 1.1f, dy = 1.3f;
    sx = 1.1f, sy = 1.3f;
    knocked = 0;
    zplacepointer(160, 150);
    do playbrickframe();
    while (zptrbuttons.load() != 2);

    zstopsprites();
    zstopmouse();
    zswitchvideomode(3);
    zdiscardsprites(images, 0, 30);
    return 0;
}
