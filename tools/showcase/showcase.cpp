// The showcase: one screen drawn with every drawing primitive of the core, a palette ramp and an
// area copy. It prints an introduction, waits for a key, draws, waits for another key and
// restores the video mode it found.
#include "zbk.h"

namespace {

constexpr uint8_t background = 1; // blue in the default palette
constexpr uint8_t frame_colour = 15;
constexpr uint8_t ramp_first = 192; // 32 entries from blue to red
constexpr int ramp_entries = 32;

// A key, reading the second code of keys that have no character.
void wait_for_key() {
    if (getch() == 0) getch();
}

void load_palette() {
    static palette colours;
    zpullpalette(0, 255, colours);
    for (int i = 0; i < ramp_entries; ++i)
        zstorergb(static_cast<uint8_t>(ramp_first + i), static_cast<uint8_t>(2 * i), 0,
                  static_cast<uint8_t>(63 - 2 * i), colours);
    // The button box's light edge, face and shaded edge.
    zstorergb(253, 63, 63, 63, colours);
    zstorergb(254, 40, 40, 40, colours);
    zstorergb(255, 30, 30, 30, colours);
    zawaitretrace(); // change the DAC between frames
    zpushpalette(ramp_first, 255, colours);
}

void framed_panel(int left, int top, int right, int bottom) {
    zpickcolor(frame_colour);
    zstrokerect(left, top, right, bottom);
}

// Two overlapping filled boxes with an XOR box across both.
void draw_boxes_panel() {
    framed_panel(8, 32, 79, 87);
    zpickcolor(4);
    zfillbox(12, 36, 51, 67);
    zpickcolor(2);
    zfillbox(75, 83, 36, 52);
    zxorfillbox(24, 44, 63, 75, 0x0F);
}

// A fan of clipped lines from one corner and a fast diagonal across it.
void draw_lines_panel() {
    framed_panel(88, 32, 159, 87);
    for (int k = 0; k < 7; ++k) {
        zpickcolor(static_cast<uint8_t>(9 + k));
        zstrokeline(92, 84, 156, 36 + 8 * k);
    }
    zpickcolor(14);
    zquickline(92, 36, 120, 64);
}

// Dashed lines in four patterns.
void draw_dashes_panel() {
    framed_panel(168, 32, 239, 87);
    const struct {
        int y;
        uint8_t colour;
        uint16_t pattern;
    } dashes[] = {{40, 14, 0x5555}, {48, 12, 0x0F0F}, {56, 10, 0x3333}, {64, 13, 0x00FF}};
    for (const auto &dash : dashes) {
        zpickcolor(dash.colour);
        zdashline(172, dash.y, 235, dash.y, dash.pattern);
    }
    zpickcolor(11);
    zdashline(172, 72, 235, 84, 0x1F1F);
}

// A grid of single pixels above spans of growing length in the ramp's colours.
void draw_pixels_panel() {
    framed_panel(248, 32, 311, 87);
    zpickcolor(frame_colour);
    for (int y = 36; y <= 60; y += 4)
        for (int x = 252; x <= 308; x += 4) zplotpixel(x, y);
    zpickcolor(13);
    zplotfast(250, 62);
    zplotfast(309, 62);
    for (int row = 0; row < 20; ++row) {
        zpickcolor(static_cast<uint8_t>(ramp_first + row));
        zstrokespan(252 + 2 * row, 252, 64 + row);
    }
}

// Lines and a box reaching far outside a clip rectangle; then the whole screen again.
void draw_clipped_panel() {
    framed_panel(8, 96, 151, 151);
    zchooseclip(12, 100, 147, 147);
    zpickcolor(11);
    const int far_ends[][2] = {{400, 124}, {-100, 124}, {80, -50}, {300, 300},
                               {-40, -20}, {250, -10},  {-60, 260}};
    for (const auto &end : far_ends) zstrokeline(80, 124, end[0], end[1]);
    zpickcolor(6);
    zfillbox(-50, 140, 500, 400);
    zselectscreen();
}

void draw_ramp() {
    for (int i = 0; i < ramp_entries; ++i) {
        zpickcolor(static_cast<uint8_t>(ramp_first + i));
        zfillbox(10 * i, 160, 10 * i + 9, 195);
    }
}

void draw_picture() {
    zfilltarget(background);
    zembossbox(6, 4, 313, 23);
    draw_boxes_panel();
    draw_lines_panel();
    draw_dashes_panel();
    draw_pixels_panel();
    draw_clipped_panel();
    zcopyregion(8, 32, 79, 87, nullptr, 168, 96, nullptr); // the boxes panel again
    zembossbox(303, 143, 256, 104);
    draw_ramp();
    load_palette();
}

} // namespace

int main() {
    const int saved_mode = zreadvideomode();
    if (!zprobevga()) {
        printf("The showcase needs a VGA with a colour display.\n");
        return 1;
    }
    printf("ZBK showcase\n\n");
    printf("One screen drawn with the toolkit's primitives: filled, outlined, XOR and button\n");
    printf("boxes, clipped, fast and dashed lines, pixels and spans, a palette ramp and an area\n");
    printf("copy. Press a key again to leave.\n\n");
    printf("Press any key to begin.\n");
    wait_for_key();
    zstartvga();
    draw_picture();
    wait_for_key();
    zswitchvideomode(saved_mode);
    printf("Showcase finished.\n");
    return 0;
}
