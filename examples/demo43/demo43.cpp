// demo43: the VESA direct-colour modes (15, 16 and 24 bits a pixel). The adapter report, a menu
// of the direct-colour modes the adapter lists and the chosen mode's information are printed in
// text mode; the mode is set through the SVGA driver and the program's own banked pixel code
// fills the screen column by column with consecutive colour values until a key is pressed.
#include "frame.h"
#include "vesa_menu.h"
#include "zbk.h"

namespace {

constexpr int mode_groups = 3, modes_per_group = 8;
constexpr uint16_t hicolormodes[mode_groups * modes_per_group] = {
    0x10D, 0x11D, 0x11E, 0x110, 0x113, 0x116, 0x119, 0x125,  // 32k colours
    0x10E, 0x11F, 0x120, 0x111, 0x114, 0x117, 0x11A, 0x126,  // 64k colours
    0x10F, 0x121, 0x122, 0x112, 0x115, 0x118, 0x11B, 0x127}; // 16m colours
constexpr char hicolorlabels[mode_groups * modes_per_group][18] = {
    "320  x 200  x 32k", "640  x 350  x 32k", "640  x 400  x 32k", "640  x 480  x 32k",
    "800  x 600  x 32k", "1024 x 768  x 32k", "1280 x 1024 x 32k", "1600 x 1200 x 32k",
    "320  x 200  x 64k", "640  x 350  x 64k", "640  x 400  x 64k", "640  x 480  x 64k",
    "800  x 600  x 64k", "1024 x 768  x 64k", "1280 x 1024 x 64k", "1600 x 1200 x 64k",
    "320  x 200  x 16m", "640  x 350  x 16m", "640  x 400  x 16m", "640  x 480  x 16m",
    "800  x 600  x 16m", "1024 x 768  x 16m", "1280 x 1024 x 16m", "1600 x 1200 x 16m"};

int32_t hicolorlist[25];
int32_t hicolorcount;
int16_t pixelbytes;
int16_t savedmode;

int16_t hicolortextindex(int mode) {
    for (int i = 0; i < mode_groups * modes_per_group; ++i) {
        if (hicolormodes[i] == mode) return int16_t(i);
    }
    return 0;
}

const char *hicolorlabel(int mode) {
    return hicolorlabels[hicolortextindex(mode)];
}

void buildhicolormodelist() {
    hicolorcount = 0;
    for (uint16_t mode : hicolormodes) {
        if (zhasvesamode(mode)) hicolorlist[++hicolorcount] = mode;
    }
}

int16_t choosehicolormode() {
    return int16_t(run_mode_menu(hicolorlist, hicolorcount, 12, hicolorlabel));
}

// The pixel's low-order bytes, lowest first, through the window; bytes past the window's end go
// to the start of the next bank.
void puthicolorpixel(int16_t x, int16_t y, int32_t value) {
    int32_t offset = int32_t(y) * zmodeinfo.BytesPerScanLine + int32_t(x) * pixelbytes;
    for (int i = 0; i < pixelbytes; ++i, ++offset) {
        const int32_t bank = offset / zvesawindowbytes;
        zselectbank(bank);
        ztargetbits[offset - bank * zvesawindowbytes] = uint8_t(value >> (8 * i));
    }
}

// Consecutive values column by column, each column top to bottom; the count runs up to the
// mode's colour count itself before it starts again at 0. The count is 64 bits wide so that a
// 32-bit mode's limit does not overflow.
void fillcolorramp() {
    const int64_t limit = int64_t(1) << zmodeinfo.BitsPerPixel;
    int64_t colour = 0;
    for (int x = 0; x < zmodeinfo.XResolution; ++x) {
        for (int y = 0; y < zmodeinfo.YResolution; ++y) {
            puthicolorpixel(int16_t(x), int16_t(y), int32_t(uint32_t(colour)));
            if (++colour > limit) colour = 0;
        }
    }
    getch();
}

} // namespace

int main() {
    print_example_title(43);
    printf("VESA SVGA and HICOLOR modes are demonstrated providing a driver is present.\n");
    printf("Pixels are drawn in 640x480 x 16 million color mode.\n");
    printf("\n\nPress any key to continue.\n");
    wait_for_key();
    savedmode = as_int16(zreadvideomode());
    console_clear();

    require_vesa_bios();
    print_adapter_identity("\n\n");
    printf("Card contains %dk of video RAM.\n", zcontrollerinfo.TotalMemory * 64);
    buildhicolormodelist();
    if (hicolorcount == 0) end_with_exit_1("Hicolor SVGA modes not supported. Program aborted.\n");
    const int mode = choosehicolormode();

    if (report_mode_information(mode)) {
        printf("Bits per pixel: %d\n", zmodeinfo.BitsPerPixel);
        printf("Bytes per scanline: %d\n", zmodeinfo.BytesPerScanLine);
    }
    wait_to_enter_graphics();
    if (zsetvesamode(mode) == 0) end_on_refused_mode(savedmode);

    pixelbytes = int16_t((zmodeinfo.BitsPerPixel + 1) / 8);
    fillcolorramp();
    zswitchvideomode(savedmode);
    return 0;
}
