// Dialogs and menus: the modal file selector (zfile) and the drop-down menu bar (zbkmenu).
#pragma once

#include <cstdint>

#include "zbk.h"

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
