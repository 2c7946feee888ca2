// adreel: a slide show advertising the VELTRIX bulletin board in 640x480 with 256 colours. The
// lower part of the screen shows the title picture with two pictures over it; a band at the top,
// opened and closed with the VGA's split screen, shows pages of advert text in sprite glyphs.
// The pages lie in the four quadrants of an area twice the screen's width (a 1280-pixel
// logical line, the draw page at row 480), and the display start glides from one to the next.
// Any key shows the next page at once, a space turns the waits off and on, Enter ends the show.
#include "zbk.h"

namespace {

constexpr int enter_key = 13, space_key = 32;
constexpr int text_area_row = 480; // the draw page of the advert pages
constexpr int page_seconds_ticks = 500;
constexpr int32_t hundred_a_second = 11931;

constexpr int advert_line_count = 42;
constexpr char advertlines[advert_line_count][80] = {"WELCOME TO",
                                                     "VELTRIX",
                                                     "BBS",
                                                     "CALL US ANY TIME",
                                                     " ",
                                                     "24 HOURS A DAY",
                                                     "FILES AND GAMES",
                                                     "FOR YOUR PC",
                                                     " ",
                                                     "2400 TO 14400 BAUD",
                                                     " ",
                                                     "ON FOUR LINES",
                                                     "MESSAGE AREAS",
                                                     "ON EVERY TOPIC",
                                                     " ",
                                                     "ONLINE GAMES",
                                                     "EVERY NIGHT",
                                                     " ",
                                                     " ",
                                                     "NEW FILES DAILY",
                                                     " ",
                                                     "SHAREWARE",
                                                     "GRAPHICS",
                                                     "AND SOUND",
                                                     "PROGRAMMERS",
                                                     "CORNER",
                                                     " ",
                                                     "FIRST CALL FREE",
                                                     " ",
                                                     "NO WAITING",
                                                     "FRIENDLY SYSOPS",
                                                     "TOLV AND QUEN",
                                                     "AT YOUR SERVICE",
                                                     "DIAL 555-0142",
                                                     "8-N-1",
                                                     "ANY MODEM",
                                                     "JOIN TODAY",
                                                     " ",
                                                     "MEMBERSHIP IS FREE",
                                                     "VELTRIX BBS",
                                                     "SEE YOU ONLINE",
                                                     "PRESS ENTER TO QUIT"};

// Three line y values per quadrant, relative to the draw page, and the quadrants' x origins.
constexpr int16_t pagelines[12] = {0, 36, 72, 0, 36, 72, 108, 144, 180, 108, 144, 180};
constexpr int32_t pageorigins[4] = {0, 640, 640, 0};
constexpr int line_height = 36;

block *glyphimages[128];
uint8_t reelpalette[768];
std::atomic<int32_t> reelticks{0};
int16_t savedmode;

void countticks() {
    reelticks.fetch_add(1, std::memory_order_relaxed);
}

const block *glyph_of(char character) {
    const auto code = static_cast<unsigned char>(character);
    return code < 128 ? glyphimages[code] : nullptr;
}

// One line centred on the 640-pixel page whose left edge is xorigin; characters without a
// glyph are skipped.
void printglyphline(const char *text, int16_t y, int32_t xorigin) {
    int total = 0;
    for (const char *c = text; *c; ++c) {
        if (const block *g = glyph_of(*c)) total += zquerywidth(g);
    }
    int x = xorigin + 320 - total / 2;
    for (const char *c = text; *c; ++c) {
        const block *g = glyph_of(*c);
        if (!g) continue;
        zpastevesablock(x, y, g, 1);
        x += zquerywidth(g);
    }
}

uint8_t read_crtc(uint8_t index) {
    port_out(0x3D4, index);
    return port_in(0x3D5);
}

void write_crtc(uint8_t index, uint8_t value) {
    port_out(0x3D4, index);
    port_out(0x3D5, value);
}

// The line compare row, with bit 8 in the overflow register and bit 9 in the maximum scan
// line register; then, at a retrace, the attribute mode control's pixel-panning bit so that the
// lines below the split are not panned.
void setsplitline(int16_t row) {
    interrupts_disable();
    write_crtc(0x18, uint8_t(row & 0xFF));
    write_crtc(0x07, uint8_t((read_crtc(0x07) & ~0x10) | ((row >> 8 & 1) << 4)));
    write_crtc(0x09, uint8_t((read_crtc(0x09) & ~0x40) | ((row >> 9 & 1) << 6)));
    interrupts_enable();
    zawaitretrace();
    port_in(0x3DA);
    port_out(0x3C0, 0x30); // mode control, with the display kept on
    const uint8_t mode_control = port_in(0x3C1);
    port_out(0x3C0, mode_control | 0x20);
}

void print_page(int quadrant, int first_record) {
    for (int line = 0; line < 3; ++line) {
        printglyphline(advertlines[first_record + line], pagelines[quadrant * 3 + line],
                       pageorigins[quadrant]);
    }
}

void move_horizontally(int from, int to, int y) {
    const int step = from < to ? 4 : -4;
    for (int x = from; x != to + step; x += step) zsetdisplaystart(x, y);
}

void move_vertically(int x, int from, int to) {
    const int step = from < to ? 1 : -1;
    for (int y = from; y != to + step; y += step) {
        zsetdisplaystart(x, y);
        zawaitretrace();
    }
}

// The display start glides to the quadrant: right along the top, down the right, left along
// the bottom and up the left.
void glide_to(int quadrant) {
    switch (quadrant) {
    case 1:
        move_horizontally(0, 640, text_area_row);
        break;
    case 2:
        move_vertically(640, text_area_row, text_area_row + 108);
        break;
    case 3:
        move_horizontally(640, 0, text_area_row + 108);
        break;
    default:
        move_vertically(0, text_area_row + 108, text_area_row);
        break;
    }
}

void draw_title_picture() {
    block *picture = zfetchbmp("veltrix.bmp", reelpalette);
    zpastevesablock(0, 0, picture, 0);
    zdiscardblock(picture);
    for (const auto &[name, x] : {std::pair{"tolvpic.blk", 0}, std::pair{"quenpic.blk", 300}}) {
        block *overlay = zfetchblock(name);
        zpastevesablock(x, 179, overlay, 1);
        zdiscardblock(overlay);
    }
}

void run_slides() {
    int quadrant = 0, record = 3, key = 0;
    bool nonstop = false;
    zhooktimer();
    zattachtick(countticks, hundred_a_second);
    while (key != enter_key) {
        reelticks = 0;
        if (!nonstop) {
            while (reelticks < page_seconds_ticks && !kbhit()) {
            }
        }
        key = kbhit() ? getch() : 0;
        if (key == space_key) nonstop = !nonstop;
        if (key == enter_key) break;
        quadrant = (quadrant + 1) % 4;
        const int top = pagelines[quadrant * 3], left = pageorigins[quadrant];
        zpickcolor(0);
        zfillvesabox(left, top, left + 639, pagelines[quadrant * 3 + 2] + line_height - 1);
        print_page(quadrant, record);
        record += 3;
        glide_to(quadrant);
        if (record > advert_line_count - 3) record = 0;
    }
    zdetachtick();
    zunhooktimer();
}

} // namespace

int main() {
    savedmode = as_int16(zreadvideomode());
    if (zdetectvesa() != 1 || !zhasvesamode(0x101)) {
        printf("VESA driver not found or 640*480*256 not supported.\n");
        return 0;
    }
    if (zcontrollerinfo.TotalMemory < 16) {
        printf("Demo needs 1024 meg video card. This card only has %dk\n",
               zcontrollerinfo.TotalMemory * 64);
        return 1;
    }
    zstartvga();
    zsetvesamode(0x101);
    zclearvesa(0);
    zfetchsprites(reelpalette, "adreel.spr", glyphimages, 0, 127);
    zpushpalette(0, 255, reelpalette);
    if (zsetvirtualwidth(1280) == 0) {
        zswitchvideomode(3);
        printf("Unable to obtain virtual screen width.\n");
        return 0;
    }
    zclearvesa(0);
    draw_title_picture();

    zsetdrawpage(text_area_row);
    zpickcolor(0);
    zfillvesabox(0, 0, 1279, 215);
    setsplitline(1);
    print_page(0, 0);
    zsetdisplaystart(0, text_area_row);
    for (int16_t row = 1; row <= 107; ++row) {
        zawaitretrace();
        setsplitline(row);
    }

    run_slides();

    zsetdrawpage(text_area_row);
    zpickcolor(0);
    zfillvesabox(0, 0, 1279, 323);
    zsetdisplaystart(0, text_area_row);
    for (int16_t row = 107; row >= 0; --row) {
        setsplitline(row);
        zawaitretrace();
    }
    zsetdisplaystart(0, 0);
    zsetdrawpage(0);
    zswitchvideomode(savedmode);
    return 0;
}
