// Example 61: a small shooting game on the sprite engine. The ship follows the mouse along one
// row, three rows of seven aliens walk a rectangle, the left button fires, aliens drop harmless
// bombs; a key starts a new wave and Q ends the game. The logic runs at 60 steps a second: each
// frame performs as many steps as timer ticks have passed since the previous one.
#include <cctype>
#include <cstdint>
#include <cstdlib>

#include "frame.h"
#include "zbk.h"

namespace {

constexpr int ship = 0;
constexpr int shot = 1;
constexpr int first_bomb = 23;
constexpr int last_bomb = 36;
constexpr int most_bombs = 13;
constexpr int aliens_in_wave = 21;
constexpr int ship_row = 148;

constexpr int ship_image = 1;
constexpr int shot_image = 2; // also the bombs
constexpr int alien_image = 3;
constexpr int first_explosion_image = 6;
constexpr int last_explosion_image = 10;

constexpr const char *alien_frames = "(3,3)(4,3)(5,3)(4,3)R";
constexpr const char *alien_path_x = "(1,150,0)(0,30,0)(-1,150,0)(0,30,0)R";
constexpr const char *alien_path_y = "(0,150,0)(1,30,0)(0,150,0)(-1,30,0)R";
constexpr const char *shot_path_y = "(-2,200,0)";
constexpr const char *bomb_path_y = "(1,160,0)";
constexpr const char *explosion_frames = "(6,5)(7,5)(8,5)(9,5)(10,5)";

constexpr int sixty_ticks_a_second = 19886;

palette colours;
block *images[101];
block *background;

int16_t kills;   // aliens removed in the current wave
int16_t bombs;   // bombs falling
int16_t lastkey; // the key that ended the last wave, upper case

// Sprite of the alien in row 0-2, column 1-7.
int alien_sprite(int row, int column) {
    return 7 * row + column + 1;
}

void print_introduction() {
    print_example_title(61);
    printf("This program demonstrates use of the sprite library to create a simple\n");
    printf("ZORAX RAIDERS game. Mouse movement is used to control the user's ship,\n");
    printf("and the aliens will follow a predetermined pattern. Alien fire will not\n");
    printf("damage your ship. This game is incomplete.\n");
    printf("Press q during the game to quit.\n");
}

void start_mouse_or_exit() {
    const int16_t buttons = zstartmouse();
    if (buttons == 0) {
        printf("Mouse not detected.  You need a mouse for this example program\n");
        exit(1);
    }
    printf("Mouse with %i buttons detected.\n", buttons);
}

// The picture's lower part below a black sky, on the screen and in both sprite buffers.
void draw_scene() {
    zselecttarget(zspritework);
    zpasteblock(0, 0, background, 0);
    zpickcolor(0);
    zfillbox(0, 0, 319, 140);
    zselectscreen();
    zcopyregion(0, 0, 319, 199, zspritework, 0, 0, nullptr);
    zcopyregion(0, 0, 319, 199, zspritework, 0, 0, zspriteback);
}

void place_aliens() {
    for (int row = 0; row < 3; ++row) {
        for (int column = 1; column <= 7; ++column) {
            const int n = alien_sprite(row, column);
            zactivatesprite(n, 20 * column + 10, 30 * row + 20, alien_image);
            zscriptframes(n, alien_frames);
            zrunframes(n);
            zscriptpathx(n, alien_path_x);
            zscriptpathy(n, alien_path_y);
            zrunpathx(n);
            zrunpathy(n);
        }
    }
}

void fire_when_clicked() {
    if (zptrbuttons.load() != 1 || spritetable[shot].state != 0) return;
    sound(600);
    zactivatesprite(shot, spritetable[ship].x + 3, spritetable[ship].y, shot_image);
    zscriptpathy(shot, shot_path_y);
    zrunpathy(shot);
}

void drop_bomb_from(int alien) {
    for (int bomb = first_bomb; bomb <= last_bomb; ++bomb) {
        if (spritetable[bomb].state != 0) continue;
        bombs += 1;
        zactivatesprite(bomb, spritetable[alien].x + 4, spritetable[alien].y, shot_image);
        zscriptpathy(bomb, bomb_path_y);
        zrunpathy(bomb);
        return;
    }
}

void explode_when_hit(int alien) {
    if (ztouchsprites(shot, alien) != 1 || spritetable[alien].image >= first_explosion_image)
        return;
    sound(200);
    zretiresprite(shot);
    zscriptframes(alien, explosion_frames);
    zrunframes(alien);
}

void update_alien(int alien) {
    if (rand() % 50 == 5 && bombs < most_bombs) drop_bomb_from(alien);
    explode_when_hit(alien);
    if (spritetable[alien].image == last_explosion_image) {
        zretiresprite(alien);
        kills += 1;
    }
}

void retire_landed_bombs() {
    for (int bomb = first_bomb; bomb <= last_bomb; ++bomb) {
        if (spritetable[bomb].state == 1 && spritetable[bomb].y > 154) {
            zretiresprite(bomb);
            bombs -= 1;
        }
    }
}

void logic_step() {
    spritetable[ship].x = zptrx.load();
    spritetable[ship].y = zptry.load();
    fire_when_clicked();
    for (int row = 0; row < 3; ++row) {
        for (int column = 1; column <= 7; ++column) {
            const int alien = alien_sprite(row, column);
            if (spritetable[alien].state == 1) update_alien(alien);
        }
    }
    retire_landed_bombs();
    if (spritetable[shot].y < -10) zretiresprite(shot);
}

void playshooterframe() {
    zwipesprites();
    // Taking the count and clearing it is one atomic exchange, so no tick is lost in between.
    const int32_t ticks = elapsedticks.exchange(0);
    for (int32_t step = 0; step < ticks; ++step) logic_step();
    zadvancesprites(ticks);
    nosound();
}

void play_wave() {
    kills = 0;
    zchooseclip(0, 0, 319, 199);
    zstartsprites(images);
    draw_scene();
    zactivatesprite(ship, 160, ship_row, ship_image);
    place_aliens();
    zlimitpointer(0, ship_row, 319, ship_row);
    zplacepointer(160, ship_row);
    elapsedticks = 0;
    bombs = 0;
    bool key_waiting = false;
    do {
        playshooterframe();
        key_waiting = kbhit() != 0;
    } while (!key_waiting && kills < aliens_in_wave);
    if (key_waiting) lastkey = int16_t(toupper(getch()));
    kills = 0;
    zlimitpointer(0, 0, 319, 199);
    zstopsprites();
}

} // namespace

int main() {
    require_vga_or_exit_1();
    print_introduction();
    start_mouse_or_exit();
    printf("\nPress any key to begin.\n");
    wait_for_key();

    zstartvga();
    zfetchsprites(colours, "invader.spr", images, 0, 100);
    background = zfetchpak("invade.pak");
    zpushpalette(0, 255, colours);
    zhooktimer();
    zattachtick(countelapsed, sixty_ticks_a_second);

    do play_wave();
    while (lastkey != 'Q');

    zdetachtick();
    zunhooktimer();
    zstopmouse();
    zswitchvideomode(3);
    zdiscardblock(background);
    zdiscardsprites(images, 0, 100);
    return 0;
}
