// Example 40: drop-down menus. A bar of four titles over an empty screen; the drop-downs hold a
// few words about the menus, three dummy choices and QUIT, which ends the program.
#include <cstring>

#include "frame.h"
#include "zbk.h"

// Shows a menu bar in VGA graphics and polls it until the quit entry is chosen. The entries table
// is copied into the global dropmenus before zpreparemenus() runs, and the bar is drawn after
// that. The video mode read at the start is restored at the end.
const char *bartitles[10] = {" QUIT  ", " MENU1  ", " MENU2 ", " MENU3  "};

namespace {

constexpr int quit_choice = 0; // entry 0 of menu 0

struct menu_text {
    int menu, slot;
    const char *text;
};
// A row's menu number matches the title's index in bartitles, so {2, 1} is the second line under
// MENU2.
constexpr menu_text entries[] = {
    {0, 0, " QUIT "},
    {1, 0, "This is a drop"},
    {1, 1, "down menu. You can"},
    {1, 2, "put any text in here"},
    {1, 3, "and ZBK Menus will"},
    {1, 4, "handle the rest."},
    {1, 5, "--------------------"},
    {1, 6, "You can have up to"},
    {1, 7, "ten choices per menu"},
    {1, 8, "and up to ten menus."},
    {2, 0, " Choice #1 "},
    {2, 1, " Choice #2 "},
    {2, 2, " Choice #3 "},
    {2, 3, "You can even change"},
    {2, 4, "the colors of each"},
    {2, 5, "dropdown menu."},
    {3, 0, "You can also use"},
    {3, 1, "any font, as long"},
    {3, 2, "as all the menus"},
    {3, 3, "fit on the screen."},
    {3, 4, "******************"},
    {3, 5, "Try changing"},
    {3, 6, "menufont to NULL"},
    {3, 7, "and the default"},
    {3, 8, "font will be used."},
    {3, 9, "******************"},
};

void print_introduction() {
    print_example_title(40);
    printf("Some simple drop-down menus are created. Choose the QUIT menu to end the\n");
    printf("program.\n");
    printf("\n\nPress any key to continue.\n");
}

// Colour 1 white and three greys; the rest keeps the VGA's default palette.
void load_menu_colours() {
    // Reading all 256 colours first lets the full write-back leave the untouched ones as they
    // were.
    palette colours;
    zpullpalette(0, 255, colours);
    zstorergb(1, 63, 63, 63, colours);
    zstorergb(253, 50, 50, 50, colours);
    zstorergb(254, 40, 40, 40, colours);
    zstorergb(255, 30, 30, 30, colours);
    zpushpalette(0, 255, colours);
}

// Each destination needs room for the text and its terminating zero: 21 bytes for the longest, 20
// characters.
void fill_menus() {
    for (const menu_text &entry : entries)
        std::strcpy(dropmenus[entry.menu].entries[entry.slot], entry.text);
}

} // namespace

int main() {
    const int savedmode = zreadvideomode();
    print_introduction();
    wait_for_key();
    zstartvga();
    font *little = zfetchfont("little.zfn");
    load_menu_colours();
    zmenuhighlight = 144;
    fill_menus();
    zmenubaredge = 255;
    zmenubarfill = 254;
    zmenubarink = 1;
    menufont = little;
    zpreparemenus();
    // Menu 2 alone gets its own colours; 12 and 14 are not among those load_menu_colours()
    // changes.
    dropmenus[2].fillcolour = 12;
    dropmenus[2].edgecolour = 14;
    dropmenus[2].inkcolour = 1;
    zdrawmenubar();
    zrevealpointer();
    // Any other result, dummy choices included, just polls again.
    while (zpollmenus() != quit_choice) {
    }
    zerasemenubar();
    // menufont points at this font, so it is released only after the bar is erased.
    zdiscardfont(little);
    zstopmouse();
    zswitchvideomode(savedmode);
    return 0;
}
