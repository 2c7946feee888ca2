// Dialogs and menus: the modal file selector (zfile) and the drop-down menu bar (zbkmenu).
#pragma once

#include <cstdint>

#include "zcore.h"
#include "zinput.h"

// ---------------------------------------------------------------------------------------------
// File selector (zfile)

// One entry of the selector's list: a drive ("C:\", attribute -1), a directory (bit 10h of its
// DOS attribute) or a file. The list starts with a head node whose name is never shown.
struct [[gnu::packed]] fileentry {
    fileentry *prev; // null in the head node
    char name[13];   // upper-case 8.3 name, or a drive as "A:\"
    int32_t size;    // 0 for drives and directories
    int16_t attribute;
    fileentry *next; // null in the last node
};

extern fileentry *zfileanchor; // where zfilelistinsert inserts; the head once the list is built
extern int16_t zfilecount;     // nodes in the list, the head included
extern font *zfilefont;        // the selector's font; null: the BIOS 8x8 font
extern fileentry *zfiletop;    // the entry in list row 0
extern int16_t zfiletopindex;  // its position: 1 = the first entry after the head
extern int16_t zfilehighlight; // the row drawn highlighted last (0-14), -1 none
extern int16_t zthumbpos;      // the scroll thumb's offset in its track, 0-81
extern int16_t zthumbheight;   // the thumb's height in rows less one, 0-81

// Inserts a new node in name order after zfileanchor; nothing when memory runs out.
void zfilelistinsert(const char *name, int attribute, int32_t size);
// Builds the list of drives, directories and the files that match the mask (a DOS wildcard).
void zfilelistbuild(const char *mask);
fileentry *zfilelistdrop(fileentry *entry); // frees the node and gives its next
void zfilelistclear();                      // frees zfileanchor and every node after it
fileentry *zfilelistback(fileentry *entry); // prev, or the entry itself at the head
fileentry *zfilelistnext(fileentry *entry); // next, or the entry itself at the end
// A one-line editor at (x, y) with a blinking cursor: at most maxlen (up to 160) characters,
// Backspace fills with `colour`. 0 after Enter, -1 after Esc; the buffer gets the text either way.
int16_t zeditline(int x, int y, uint8_t colour, const font *f, int maxlen, char *buffer);
// Makes the drive with this letter current when it can be read: 1, else 0 and nothing changes.
int16_t zswitchdrive(char letter);
// The critical-error handler the selector installs: 0, ignore.
int zignorediskerror(unsigned error, unsigned drive);

// The modal file selector at (x, y) for files with the three-character extension `ext`: a copy
// of the chosen name on the heap (the caller frees it), or null after CANCEL or a bad extension.
// With a background block of the whole screen the dialog can be dragged and is wiped at the end.
char *zpickfile(const char *ext, const char *title, int x, int y, block *background);
// The dialog's own steps.
void zpaintfiledialog(int x, int y, const char *title, const char *listingmask,
                      const char *defaultmask);
fileentry *zpaintfilerows(fileentry *entry, int x, int y, int first, int last);
void zpaintscrollthumb(int top, int x, int y);
void zdragscrollthumb(int x, int y);
char *zpointfilerow(int x, int y, int row, const char *title, const char *listingmask,
                    const char *defaultmask, int click);

// ---------------------------------------------------------------------------------------------
// Drop-down menus (zbkmenu)

// One drop-down: up to ten entries (an empty text is an unused slot; the program fills them from
// slot 0), its box's extents from zpreparemenus and its colours (low bytes used).
struct dropmenu {
    char entries[10][30];
    int16_t boxwidth;  // the box spans x to x + boxwidth
    int16_t boxheight; // and y1 to y1 + boxheight
    int16_t fillcolour;
    int16_t edgecolour;
    int16_t inkcolour;
};

// The titles of the bar, null for none: the program defines and fills this array.
extern const char *bartitles[10];
extern dropmenu dropmenus[10];
extern font *menufont;         // the titles' and entries' font; null: the BIOS 8x8 font
extern int16_t zmenuhighlight; // text colour of the highlighted entry
extern int16_t zmenubarink;    // text colour of the titles
extern int16_t zmenubarfill;   // colour of the bar
extern int16_t zmenubaredge;   // colour of the line under the bar
extern int16_t zmenuhotkey;    // the key that aims the keyboard pointer at title 0 (F10)

extern int16_t zmenumouse;     // 1 with a mouse, 0 in keyboard mode
extern int16_t zmenuopen;      // the open drop-down, 11 for none
extern block *zmenubarblock;   // the screen under the bar
extern block *zmenudropblock;  // the screen under the open drop-down
extern int16_t zmenubarheight; // row of the bar's bottom line
extern int16_t zmenutitlewidths[10];
extern int16_t zmenudropx;                   // left x of the open drop-down
extern int16_t zmenupointerx, zmenupointery; // the pointer the poll works with
extern int16_t zmenuentry;                   // the entry drawn highlighted, -1 none
extern int16_t zmenuentryy;                  // where it was drawn

void zpreparemenus();   // resets the state (starting the mouse) and sizes every box
void zresetmenustate(); // default colours, the mouse, the pointer in the bottom-right corner
void zdrawmenubar();    // saves the screen under the bar, then draws the bar and its titles
void zerasemenubar();   // puts back the screen under the bar
// One step of the menus: -1, or menu x 10 + entry of the entry chosen.
int16_t zpollmenus();
void zopendropdown(int menu, int x);
// Moves the virtual pointer onto title `menu` and, unless `entry` is 20, onto that entry.
void zaimmenupointer(int menu, int entry);
void zrevealmenupointer();
void zconcealmenupointer();
