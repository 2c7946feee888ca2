// demo52: plays the FLI or FLC animation named on the command line full-screen in 320x200, from
// disk or from memory, looping through its ring frame until a key is pressed.
#include <cstdint>
#include <cstdlib>

#include "zbk.h"

namespace {

constexpr int memory_play_mode = 1;

int16_t savedmode;
int32_t playmode;
int32_t flicstatus;

void print_usage() {
    printf("\ndemo52 - Plays FLI and FLC files from either memory or disk\n");
    printf("USAGE:   demo52 filename [play_mode]\n");
    printf("playmode can be:\n");
    printf(" 0 - Play from disk (default)\n");
    printf(" 1 - Play from memory\n");
    printf("\nPress any key\n");
}

// Plays frames until a key waits after a frame's delay, or a frame fails.
void play_until_a_key() {
    for (;;) {
        flicstatus = zplayflicframe();
        if (flicstatus != 0 && flicstatus != 6) return;
        delay(zflicheader.speed);
        if (kbhit()) return;
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2 || argc > 3) {
        print_usage();
        getch();
        return 1;
    }
    playmode = argc == 3 ? atoi(argv[2]) : 0;
    if (playmode > memory_play_mode) playmode = 0;

    savedmode = as_int16(zreadvideomode());
    zstartvga();
    zflicdest = ztargetbits;
    if (zbeginflic(argv[1], playmode, 1) == 0) play_until_a_key();
    // The key that stopped the animation, and any after it, must not reach the command line.
    while (kbhit()) getch();
    zendflic();
    zswitchvideomode(savedmode);
    return 0;
}
