// demo52: plays the FLI or FLC animation named on the command line full-screen in 320x200, from
// disk or from memory, looping through its ring frame until a key is pressed.
#include <cstdint>
#include <cstdio>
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

// Plays frames until a key waits after a frame's delay, or a frame fails. Gives the number of
// the frame played last (counting every frame played, the ring's too).
long play_until_a_key() {
    for (long played = 1;; ++played) {
        flicstatus = zplayflicframe();
        if (flicstatus != 0 && flicstatus != 6) return played;
        delay(zflicheader.speed);
        if (kbhit()) return played;
    }
}

// What a status of the animation player says is wrong: the opening's 1 to 3 with the
// animation, a frame's 4 and 5 with that frame; null for the statuses of frames that played.
const char *problem_of(int status) {
    switch (status) {
    case 1:
        return "cannot be opened";
    case 2:
        return "is larger than 320x200";
    case 3:
        return "is not an FLI or FLC animation";
    case 4:
        return "is damaged or missing";
    case 5:
        return "holds a chunk of a kind the player does not decode";
    default:
        return nullptr;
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
    const int opened = zbeginflic(argv[1], playmode, 1);
    const long last_frame = opened == 0 ? play_until_a_key() : 0;
    // The key that stopped the animation, and any after it, must not reach the command line.
    while (kbhit()) getch();
    zendflic();
    zswitchvideomode(savedmode);
    // An animation that could not be played is an error: named, with what is wrong, on the
    // standard error, so that the console's screen stays as it was.
    if (opened != 0) {
        fprintf(stderr, "demo52: %s %s\n", argv[1], problem_of(opened));
        return 1;
    }
    if (const char *problem = problem_of(flicstatus)) {
        fprintf(stderr, "demo52: %s: frame %ld %s\n", argv[1], last_frame, problem);
        return 1;
    }
    return 0;
}
