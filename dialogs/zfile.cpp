// The file selector: its list of drives, directories and files, the line editor, the drive
// switch and the critical-error answer, and the modal dialog that rests on them.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "zdialogs.h"

// zpickfile loops over samples of the pointer, buttons and keyboard; it handles the name field,
// list, masks, thumb and title bar at once and hands scroll steps to run_pending at the end of a
// pass. The list is a doubly linked chain behind a nameless head. zfiletop and zfiletopindex
// describe the same place in it and have to move together. Rebuilding the list frees its nodes, so
// zfiletop must then be set afresh. Drawing is relative to the dialog's origin, which a drag
// changes.
ZBK_MODULE(zfile);

fileentry *zfileanchor = nullptr;
int16_t zfilecount = 0;
font *zfilefont = nullptr;
fileentry *zfiletop = nullptr;
int16_t zfiletopindex = 0;
int16_t zfilehighlight = 0;
int16_t zthumbpos = 0;
int16_t zthumbheight = 0;

namespace {

constexpr int dos = 0x21;
constexpr int16_t drive_attribute = -1;
constexpr uint8_t directory_bit = 0x10;
constexpr int name_buffer_bytes = 14;
constexpr int longest_edit = 160;
constexpr int list_rows = 15;
constexpr int thumb_track = 81;
constexpr int key_backspace = 8, key_enter = 13, key_escape = 27;

// The drive IOCTL's register block and the drive name that each listed drive's letter is put in.
cpu_registers zfileregisters;
char zdrivename[] = "A:\\";

fileentry *first_entry() {
    return zfileanchor ? zfileanchor->next : nullptr;
}

// Every list step of the dialog: the neighbour, or the entry itself at either end.
fileentry *step_back(fileentry *entry) {
    // A list without entries has a null zfiletop, which zfilelistback and zfilelistnext would
    // dereference.
    return entry ? zfilelistback(entry) : entry;
}
fileentry *step_on(fileentry *entry) {
    return entry ? zfilelistnext(entry) : entry;
}

// The screen's whole drawing target as the clip rectangle.
void clip_to_target() {
    zchooseclip(0, 0, ztargetwidth - 1, ztargetheight - 1);
}

// Leaves zfileanchor null, but zfilecount and zfiletop keep their old values until the caller sets
// them.
void free_list() {
    while (zfileanchor) zfileanchor = zfilelistdrop(zfileanchor);
}

// The sign test comes first because a drive's attribute, -1, has every bit set and would pass as a
// directory.
bool is_directory(const fileentry *e) {
    return e->attribute >= 0 && (e->attribute & directory_bit);
}

// The listing for the current directory, shown from its first entry with the thumb at the top.
void show_new_list(int x, int y, const char *title, const char *listingmask,
                   const char *defaultmask) {
    zpaintfiledialog(x, y, title, listingmask, defaultmask);
    zchooseink(254);
    zfiletopindex = 1;
    // The repaint above has already cleared the track, so the old thumb position must not be
    // carried into zpaintscrollthumb.
    zthumbpos = 0;
    // zfilelistbuild overwrites zfileanchor, so the old nodes have to be freed first or they would
    // be lost.
    free_list();
    zfilelistbuild(listingmask);
    zfiletop = first_entry();
    zpaintscrollthumb(1, x, y);
    zpaintfilerows(zfiletop, x, y, 0, list_rows);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The list

void zfilelistinsert(const char *name, int attribute, int32_t size) {
    fileentry *p = zfileanchor;
    if (!p) return;
    fileentry *q = p->next;
    // The search begins after the anchor, so nodes before it stay out of the ordering. A name
    // equal to one in the list goes in front of it.
    while (q && std::strcmp(q->name, name) < 0) {
        p = q;
        q = q->next;
    }
    auto *node = static_cast<fileentry *>(std::calloc(1, sizeof(fileentry)));
    if (!node) return;
    // Copies at most 12 characters; calloc has zeroed the thirteenth byte, so the name stays
    // terminated.
    std::strncpy(node->name, name, sizeof node->name - 1);
    node->size = size;
    node->attribute = as_int16(attribute);
    node->prev = p;
    node->next = q;
    p->next = node;
    if (q) q->prev = node;
    ++zfilecount;
}

void zfilelistbuild(const char *mask) {
    // Without even the head there is no list: the dialog then shows no entries.
    auto *head = static_cast<fileentry *>(std::calloc(1, sizeof(fileentry)));
    zfileanchor = head;
    zfilecount = head ? 1 : 0;
    if (!head) return;
    // Moving the anchor to the last node after each group makes the next group sort only among
    // itself: drives first, then directories, then files.
    auto to_last = [] {
        while (zfileanchor->next) zfileanchor = zfileanchor->next;
    };

    for (int drive = 1; drive <= 26; ++drive) {
        zfileregisters = {};
        zfileregisters.eax = 0x4408;
        zfileregisters.ebx = uintptr_t(drive);
        call_interrupt(dos, zfileregisters);
        // A low word of 0 or 1 counts as a drive that exists; other values skip the letter. Drive
        // 3 gives 0x40 + 3, the letter C, and is listed as "C:\".
        if ((zfileregisters.eax & 0xFFFF) < 2) {
            zdrivename[0] = char(0x40 + drive);
            zfilelistinsert(zdrivename, drive_attribute, 0);
        }
    }
    to_last();

    dos_find_record found{};
    // A DOS search with the directory bit returns ordinary files as well, hence the test of the
    // attribute found.
    for (unsigned error = dos_find_first("*.*", directory_bit, &found); error == 0;
         error = dos_find_next(&found))
        if (found.attribute & directory_bit) zfilelistinsert(found.name, found.attribute, 0);
    to_last();

    for (unsigned error = dos_find_first(mask, 0, &found); error == 0;
         error = dos_find_next(&found))
        zfilelistinsert(found.name, found.attribute, int32_t(found.size));
    // Back to the head, because first_entry and free_list both start from zfileanchor.
    zfileanchor = head;
}

// Does not relink the neighbours or lower zfilecount, so it suits freeing a chain from the front,
// as free_list does.
fileentry *zfilelistdrop(fileentry *entry) {
    fileentry *next = entry->next;
    std::free(entry);
    return next;
}

void zfilelistclear() {
    free_list();
}

fileentry *zfilelistback(fileentry *entry) {
    return entry->prev ? entry->prev : entry;
}

// Getting the same entry back is how a caller recognises the end; zpaintfilerows relies on it.
fileentry *zfilelistnext(fileentry *entry) {
    return entry->next ? entry->next : entry;
}

// ---------------------------------------------------------------------------------------------
// The line editor, the drive switch, the critical-error answer

int16_t zeditline(int x, int y, uint8_t colour, const font *f, int maxlen, char *buffer) {
    // The size of each typed character is kept so that Backspace can step back by its exact width
    // and clear just its cell, even in a proportional font.
    int16_t widths[longest_edit], heights[longest_edit];
    // The buffer needs room for this many characters plus the terminator.
    const int most = std::clamp(maxlen, 0, longest_edit);
    int n = 0, pen = as_int16(x);
    const int row = as_int16(y);
    zconcealpointer();
    int key;
    for (;;) {
        ztextx = as_int16(pen);
        ztexty = as_int16(row);
        zblinkcursor();
        // Waiting for a key goes round this loop, which keeps the cursor blinking.
        if (!kbhit()) continue;
        key = getch();
        if (key == 0) key = getch();
        if (key == key_backspace) {
            if (n == 0) continue;
            --n;
            pen -= widths[n];
            zpickcolor(colour);
            zfillbox(pen, row, pen + widths[n], row + heights[n] - 1);
        } else if (key >= 32) {
            if (n >= most) continue;
            const char one[2] = {char(key), 0};
            buffer[n] = one[0];
            heights[n] = zmeasuretextheight(one, f);
            widths[n] = as_int16(zprintchar(uint8_t(key), pen, row, f));
            pen += widths[n];
            ++n;
        } else if (key == key_enter || key == key_escape) {
            break;
        }
    }
    zrevealpointer();
    buffer[n] = 0;
    return key == key_enter ? 0 : -1;
}

int16_t zswitchdrive(char letter) {
    const unsigned remembered = dos_get_drive();
    // Turns an upper-case letter into the DOS drive number: 'C' is 0x43 and gives 3.
    const unsigned wanted = unsigned(uint8_t(letter)) - 0x40;
    unsigned drives = 0;
    dos_set_drive(wanted, &drives);
    // A letter DOS does not know leaves the drive as it was: that is a refusal too.
    if (dos_get_drive() == wanted) {
        // Selecting a drive does not show that it can be read; asking for its current directory
        // does. With a null buffer the call allocates the text, so it is freed here.
        if (char *directory = dos_getcwd(nullptr, 0)) {
            std::free(directory);
            return 1;
        }
    }
    dos_set_drive(remembered, &drives);
    return 0;
}

int zignorediskerror(unsigned, unsigned) {
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The dialog

namespace {

constexpr int panel_size = 164;
// The drag frame reaches 165 past its origin: 154 + 165 = 319 and 34 + 165 = 199, the last column
// and row.
constexpr int drag_limit_x = 154, drag_limit_y = 34; // keep the dialog on a 320x200 screen
constexpr int right_button_alone = 2;
// Two characters for "*.", three for the extension and the terminator. The blank mask is padded
// with spaces to the same length, so whole masks can be copied with one memcpy.
constexpr size_t mask_bytes = 6;
constexpr char blank_mask[mask_bytes] = "*.*  ";

enum class pending { none, line_up, line_down, page_up, page_down, quit };

// The pointer as offsets from the dialog origin.
struct offsets {
    int px, py;
};
offsets live_offsets(int x, int y) {
    return {zptrx.load(std::memory_order_relaxed) - x, zptry.load(std::memory_order_relaxed) - y};
}
int16_t live_buttons() {
    return zptrbuttons.load(std::memory_order_relaxed);
}

bool in_name_field(offsets p) {
    return 8 < p.px && p.px < 156 && 11 < p.py && p.py < 18;
}
bool in_list(offsets p) {
    return 8 < p.px && p.px < 146 && 40 < p.py && p.py < 148;
}
bool in_title_bar(offsets p) {
    return 0 < p.px && p.px < panel_size && 0 < p.py && p.py < 11;
}
bool in_cancel(offsets p) {
    return 8 < p.px && p.px < 146 && 151 < p.py && p.py < 161;
}
// The mask button under the point, 1-3, or 0.
int mask_button_at(offsets p) {
    if (!(25 < p.py && p.py < 32)) return 0;
    if (8 < p.px && p.px < 44) return 1;
    if (64 < p.px && p.px < 100) return 2;
    if (120 < p.px && p.px < 156) return 3;
    return 0;
}

void confine_pointer(int x, int y) {
    zlimitpointer(x, y, x + panel_size, y + panel_size);
}

// The drag frame: four XOR strips around a 166 by 166 square, drawn again to remove it.
void xor_frame(int ox, int oy) {
    // The strips overlap at corners, where the XOR partly cancels out. A second call with the same
    // origin still restores every pixel.
    zxorfillbox(ox, oy, ox + 164, oy + 1, 128);
    zxorfillbox(ox, oy + 164, ox + 164, oy + 165, 128);
    zxorfillbox(ox, oy, ox + 1, oy + 164, 128);
    zxorfillbox(ox + 164, oy, ox + 165, oy + 164, 128);
}

// Moves the dialog with the pointer while a button is held; gives the new origin.
offsets drag_dialog(block *background) {
    // The pointer position itself becomes the dialog's new origin, so limiting the pointer limits
    // the dialog.
    zlimitpointer(0, 0, drag_limit_x, drag_limit_y);
    int ox = zptrx.load(std::memory_order_relaxed), oy = zptry.load(std::memory_order_relaxed);
    zconcealpointer();
    xor_frame(ox, oy);
    int nx = ox, ny = oy;
    do {
        nx = std::min<int>(zptrx.load(std::memory_order_relaxed), drag_limit_x);
        ny = std::min<int>(zptry.load(std::memory_order_relaxed), drag_limit_y);
        if (nx != ox || ny != oy) {
            // XOR frames have to be removed at exactly the place they were drawn, so ox and oy
            // change only after the old frame is gone.
            xor_frame(ox, oy);
            xor_frame(nx, ny);
            ox = nx;
            oy = ny;
        }
    } while (live_buttons() != 0);
    xor_frame(ox, oy);
    confine_pointer(nx, ny);
    // Wipes the old dialog along with everything else on the screen. The pointer stays hidden on
    // return; zpickfile reveals it after repainting at the new origin.
    zpasteblock(0, 0, background, 0);
    return {nx, ny};
}

// The XOR that shows a scroll button pressed, and again released.
void press_up_button(int x, int y) {
    zxorfillbox(x + 150, y + 40, x + 160, y + 51, 254);
}
void press_down_button(int x, int y) {
    zxorfillbox(x + 150, y + 137, x + 160, y + 148, 254);
}

void line_up(int x, int y) {
    // Index 1 is the first entry after the head. At that limit the index is put back and nothing
    // is redrawn.
    if (--zfiletopindex < 1) {
        zfiletopindex = 1;
        return;
    }
    press_up_button(x, y);
    zfiletop = step_back(zfiletop);
    // The list picture moves down a row, lowest strip first: an area copy runs forward.
    for (int k = 0; k <= 13; ++k)
        zcopyregion(x + 9, y + 132 - 7 * k, x + 145, y + 138 - 7 * k, nullptr, x + 9,
                    y + 139 - 7 * k, nullptr);
    // The copy has freed only row 0, so that is the one row to paint.
    zpaintfilerows(zfiletop, x, y, 0, 0);
    zpaintscrollthumb(zfiletopindex, x, y);
    press_up_button(x, y);
    if (++zfilehighlight > list_rows) zfilehighlight = -1;
}

void line_down(int x, int y) {
    // The limit keeps a long list's last entry in the bottom row. With 30 nodes, 29 of them
    // entries, the highest index is 15 and rows 0-14 show entries 15 to 29.
    if (++zfiletopindex > zfilecount - list_rows) {
        zfiletopindex = as_int16(zfilecount - list_rows);
        return;
    }
    press_down_button(x, y);
    zfiletop = step_on(zfiletop);
    // Moving up can be done in one copy: the destination lies before the source, so a forward copy
    // reads each line before overwriting it.
    zcopyregion(x + 9, y + 48, x + 145, y + 147, nullptr, x + 9, y + 41, nullptr);
    zpaintfilerows(zfiletop, x, y, 14, list_rows);
    zpaintscrollthumb(zfiletopindex, x, y);
    press_down_button(x, y);
    // The highlighted text moved up with the picture, so its row number follows; once it leaves
    // the top there is no highlight.
    if (--zfilehighlight < 0) zfilehighlight = -1;
}

void page(int x, int y, bool up) {
    up ? press_up_button(x, y) : press_down_button(x, y);
    // Takes up to 15 single steps without drawing and paints once afterwards. Paging up from index
    // 10 moves nine steps to 1, and the other six change nothing.
    for (int step = 0; step < list_rows; ++step) {
        if (up) {
            if (--zfiletopindex < 1)
                zfiletopindex = 1;
            else
                zfiletop = step_back(zfiletop);
        } else {
            if (++zfiletopindex > zfilecount - list_rows)
                zfiletopindex = as_int16(zfilecount - list_rows);
            else
                zfiletop = step_on(zfiletop);
        }
    }
    zpaintfilerows(zfiletop, x, y, 0, 14);
    zpaintscrollthumb(zfiletopindex, x, y);
    up ? press_up_button(x, y) : press_down_button(x, y);
    // The rows were all repainted in the normal ink, so no highlight is left to undo.
    zfilehighlight = -1;
}

void run_pending(pending action, int x, int y) {
    if (action == pending::none || action == pending::quit) return;
    zconcealpointer();
    switch (action) {
    case pending::line_up:
        line_up(x, y);
        break;
    case pending::line_down:
        line_down(x, y);
        break;
    case pending::page_up:
        page(x, y, true);
        break;
    default:
        page(x, y, false);
        break;
    }
    zrevealpointer();
}

// Mask button 1 edits the listing mask's extension, 2 lists every file, 3 restores the
// caller's extension; then the list is built again.
void change_mask(int button, int x, int y, const char *title, char *listingmask,
                 const char *defaultmask) {
    zconcealpointer();
    if (button == 1) {
        zembossbox(x + 8, y + 25, x + 44, y + 32);
        clip_to_target();
        zchooseink(255);
        zprinttext(x + 9, y + 26, zfilefont, "*.");
        // The edit writes straight into the mask after "*.". Three characters and the terminator
        // fill bytes 2 to 5, the end of the array; typing just "C" gives "*.C". Text typed before
        // Esc counts too.
        std::memset(listingmask + 2, ' ', 3);
        zchooseclip(x + 21, y + 26, x + 60, y + 31);
        zeditline(x + 21, y + 26, 254, zfilefont, 3, listingmask + 2);
        // The narrow clip used for the edit must be lifted before the dialog is repainted, or the
        // drawing would be cut to that small field.
        clip_to_target();
    } else if (button == 2) {
        std::memcpy(listingmask, blank_mask, mask_bytes);
    } else {
        std::memcpy(listingmask, defaultmask, mask_bytes);
    }
    const int16_t highlight = zfilehighlight;
    show_new_list(x, y, title, listingmask, defaultmask);
    zfilehighlight = highlight;
    zrevealpointer();
}

// The scroll column's action at the point, or none; a point on the thumb drags it at once.
pending scroll_action_at(offsets p, int x, int y) {
    if (!(150 < p.px && p.px < 160)) return pending::none;
    if (40 < p.py && p.py < 51) return pending::line_up;
    if (137 < p.py && p.py < 148) return pending::line_down;
    // The thumb divides the track. With position 20 and height 10, offsets 55-73 page up, 74-84
    // hold the thumb and 85-136 page down.
    if (54 < p.py && p.py < 54 + zthumbpos) return pending::page_up;
    if (54 + zthumbpos + zthumbheight < p.py && p.py < 137) return pending::page_down;
    if (53 + zthumbpos < p.py && p.py < 55 + zthumbpos + zthumbheight) zdragscrollthumb(x, y);
    return pending::none;
}

// The name field: a name typed and ended with Enter, or null after Esc (the field cleared).
char *edit_name(int x, int y) {
    auto *buffer = static_cast<char *>(std::malloc(name_buffer_bytes));
    if (!buffer) return nullptr;
    zchooseclip(x + 8, y + 11, x + 156, y + 18);
    const int16_t ended = zeditline(x + 9, y + 12, 0, zfilefont, 12, buffer);
    clip_to_target();
    // The buffer passes to the caller and becomes the dialog's result. Enter on an empty field
    // gives an empty string rather than null, so it ends the dialog as well.
    if (ended == 0) return buffer;
    std::free(buffer);
    zpickcolor(0);
    zfillbox(x + 8, y + 11, x + 156, y + 18);
    return nullptr;
}

} // namespace

void zpaintfiledialog(int x, int y, const char *title, const char *listingmask,
                      const char *defaultmask) {
    zembossbox(x, y, x + 164, y + 164);
    zchoosetextmode(0);
    zpickcolor(255);
    zstrokerect(x + 7, y + 10, x + 157, y + 19);
    zpickcolor(0);
    zfillbox(x + 8, y + 11, x + 156, y + 18);
    zembossbox(x + 8, y + 25, x + 44, y + 32);
    zembossbox(x + 64, y + 25, x + 100, y + 32);
    zembossbox(x + 120, y + 25, x + 156, y + 32);
    zpickcolor(253);
    zfillbox(x + 9, y + 41, x + 145, y + 147);
    zpickcolor(255);
    zstrokerect(x + 8, y + 40, x + 146, y + 148);
    zembossbox(x + 150, y + 40, x + 160, y + 148);
    zembossbox(x + 150, y + 40, x + 160, y + 51);
    zembossbox(x + 150, y + 137, x + 160, y + 148);
    zembossbox(x + 8, y + 151, x + 146, y + 161);
    zchooseink(255);
    // Centres the title over 162 columns: a width of 62 starts it at x + 50.
    zprinttext(x + (162 - zmeasuretextwidth(title, zfilefont)) / 2, y + 3, zfilefont, title);
    zprinttext(x + 153, y + 44, zfilefont, "-");
    zprinttext(x + 153, y + 141, zfilefont, "+");
    zprinttext(x + 60, y + 154, zfilefont, "CANCEL");
    zprinttext(x + 9, y + 26, zfilefont, listingmask);
    zprinttext(x + 66, y + 26, zfilefont, "*.*");
    zprinttext(x + 122, y + 26, zfilefont, defaultmask);
    // zpaintfilerows draws with the current ink and does not choose one, so the normal list colour
    // is left selected for it.
    zchooseink(254);
}

// Entries carry no row number, so the walk starts at row 0 and passes through all 15 rows,
// painting only first to last. The entry it gives back is how zpointfilerow turns a row into a
// node.
fileentry *zpaintfilerows(fileentry *entry, int x, int y, int first, int last) {
    zpickcolor(253);
    fileentry *e = entry;
    // The head node is no entry: a list without entries shows blank rows.
    bool past_end = !e || !e->prev;
    fileentry *result = nullptr;
    for (int r = 0; r < list_rows; ++r) {
        // Rows are 7 pixels apart: row 2 covers y + 56 to y + 62.
        const int top = y + 42 + 7 * r;
        if (first <= r && r <= last) {
            zfillbox(x + 10, top, x + 145, y + 48 + 7 * r);
            if (!past_end) {
                zdrawformatted(x + 10, top, zfilefont, "%s", e->name);
                if (e->attribute < 0)
                    zdrawformatted(x + 87, top, zfilefont, "%s", "<DRIVE>");
                else if (is_directory(e))
                    zdrawformatted(x + 87, top, zfilefont, "%s", "<DIR>");
                else
                    zdrawformatted(x + 87, top, zfilefont, "%d", int(e->size));
            }
            if (e && e->prev) result = e;
        }
        if (!e) continue;
        fileentry *n = zfilelistnext(e);
        if (n == e) past_end = true;
        e = n;
    }
    return result;
}

void zpaintscrollthumb(int top, int x, int y) {
    // At least 1, so that the divisions below are defined when even the head is missing.
    const int count = zfilecount > 0 ? zfilecount : 1;
    const float f = std::clamp(float(as_int16(top)) / float(count), 0.0f, 1.0f);
    const int pos = zfilecount < list_rows ? 0 : int(f * thumb_track);
    const float g = std::clamp(float(list_rows) / float(count), 0.0f, 1.0f);
    // The thumb's share of the track is the share of the nodes that fits in the rows. With 60
    // nodes and top 15 both fractions are 0.25, giving position 20 and height 20. Short lists are
    // clamped to the full 81.
    zthumbheight = as_int16(int(g * thumb_track));
    zpickcolor(254);
    // The old thumb is cleared at zthumbpos, so this has to happen before the new position is
    // stored.
    zfillbox(x + 151, y + 54 + zthumbpos, x + 158, y + 54 + zthumbpos + zthumbheight);
    zthumbpos = as_int16(pos);
    zpickcolor(255);
    zfillbox(x + 151, y + 54 + pos, x + 158, y + 54 + pos + zthumbheight);
}

void zdragscrollthumb(int x, int y) {
    // Keeps the lower edge of the ghost thumb at y + 134 or above, whatever the thumb's height.
    const int lowest = y + 134 - zthumbheight;
    zlimitpointer(x + 151, y + 54, x + 160, lowest);
    zconcealpointer();
    auto pointer_row = [lowest] {
        return std::min<int>(zptry.load(std::memory_order_relaxed), lowest);
    };
    auto ghost = [x](int t) { zxorfillbox(x + 151, t, x + 158, t + zthumbheight, 254); };
    int t = pointer_row();
    ghost(t);
    int moved = t;
    for (;;) {
        // Spins until the pointer changes row or the buttons are released, so the ghost is redrawn
        // only when needed.
        while (zptry.load(std::memory_order_relaxed) == t && live_buttons() != 0) {
        }
        ghost(t);
        moved = pointer_row();
        ghost(moved);
        if (live_buttons() == 0) break;
        t = moved;
    }
    // The loop ends with the ghost drawn at its last place; this second XOR takes it away.
    ghost(moved);
    zrevealpointer();
    // Turns the row back into a list index: with 100 nodes and the thumb dropped at y + 93, 40 /
    // 81 of 100 gives 49, and the walk below stops at the 49th entry.
    const float f = std::clamp(float(moved - y - 53) * (1.0f / thumb_track), 0.0f, 1.0f);
    const int top = int(float(zfilecount) * f);
    zfiletop = first_entry();
    for (int count = 1; count < top; ++count) zfiletop = step_on(zfiletop);
    zfiletopindex = as_int16(top);
    zconcealpointer();
    zpaintscrollthumb(top, x, y);
    zpaintfilerows(zfiletop, x, y, 0, list_rows);
    zrevealpointer();
    // The drag had narrowed the pointer to the thumb's track; this gives it the whole dialog
    // again.
    confine_pointer(x, y);
}

char *zpointfilerow(int x, int y, int row, const char *title, const char *listingmask,
                    const char *defaultmask, int click) {
    zconcealpointer();
    // Only one row is highlighted at a time, so the previous one is repainted in the normal ink
    // before zfilehighlight takes the new row.
    if (zfilehighlight != -1) {
        zchooseink(254);
        zpaintfilerows(zfiletop, x, y, zfilehighlight, zfilehighlight);
    }
    zfilehighlight = as_int16(row);
    zchooseink(0);
    fileentry *e = zpaintfilerows(zfiletop, x, y, row, row);
    zchooseink(254);
    zrevealpointer();
    // Without a button the call only moves the highlight. The actions below need a click on an
    // entry.
    if (click == 0 || !e) return nullptr;
    if (e->attribute >= 0 && !is_directory(e)) {
        // A heap copy, because zpickfile frees the list before it returns the name.
        auto *name = static_cast<char *>(std::malloc(name_buffer_bytes));
        if (!name) return nullptr;
        std::memcpy(name, e->name, sizeof e->name);
        name[sizeof e->name] = 0;
        return name;
    }
    if (is_directory(e)) {
        // The program's current directory really changes and is not put back by the dialog. The
        // name returned has no path and refers to that directory.
        dos_chdir(e->name);
    } else if (zswitchdrive(e->name[0]) != 1) {
        return nullptr;
    }
    zconcealpointer();
    confine_pointer(x, y);
    // The old row number means nothing in the new listing.
    zfilehighlight = -1;
    show_new_list(x, y, title, listingmask, defaultmask);
    zrevealpointer();
    return nullptr;
}

char *zpickfile(const char *ext, const char *title, int x, int y, block *background) {
    char listingmask[mask_bytes], defaultmask[mask_bytes];
    std::memcpy(listingmask, blank_mask, mask_bytes);
    std::memcpy(defaultmask, blank_mask, mask_bytes);
    char *result = nullptr;
    // Leaves before anything is drawn, hooked or allocated, so there is nothing to undo.
    if (!ext || std::strlen(ext) != 3) return nullptr;
    // Four bytes take the terminator along: "TXT" gives "*.TXT".
    std::memcpy(listingmask + 2, ext, 4);
    std::memcpy(defaultmask + 2, ext, 4);
    // Comes before the first listing, because listing and switching drives can touch disks that
    // are not ready.
    dos_hook_critical_error(zignorediskerror);

    for (int k = 0; k < 3; ++k) zrevealpointer();
    // Otherwise the click that opened the dialog could count as a click inside it.
    zawaitrelease();
    zconcealpointer();
    int ox = as_int16(x), oy = as_int16(y);
    confine_pointer(ox, oy);
    zpaintfiledialog(ox, oy, title, listingmask, defaultmask);
    zchooseink(254);
    zfiletopindex = 1;
    zfilehighlight = -1;
    zthumbpos = 0;
    zthumbheight = 0;
    zfilelistbuild(listingmask);
    zfiletop = first_entry();
    zpaintscrollthumb(1, ox, oy);
    zpaintfilerows(zfiletop, ox, oy, 0, list_rows);
    zrevealpointer();

    pending action = pending::none;
    while (action != pending::quit && !result) {
        action = pending::none;
        const offsets p = live_offsets(ox, oy);
        const int16_t pb = live_buttons();
        // kbhit leaves the key in place, so the first character typed anywhere in the dialog is
        // read by zeditline and becomes the start of the name.
        if (kbhit() || (in_name_field(p) && live_buttons() != 0)) result = edit_name(ox, oy);
        if (!result && in_list(p)) {
            // Seven pixels to a row: offset 60 gives (60 - 40) / 7 = 2.
            const int row = (p.py - 40) / 7;
            // The three pixel rows below row 14 belong to no row.
            if (row < list_rows && (row != zfilehighlight || pb != 0))
                result = zpointfilerow(ox, oy, row, title, listingmask, defaultmask, pb);
        }
        if (result) break;
        if (pb != 0) {
            if (const int button = mask_button_at(p))
                change_mask(button, ox, oy, title, listingmask, defaultmask);
            action = scroll_action_at(p, ox, oy);
            // Reads the pointer again, since editing a mask or dragging the thumb may have taken a
            // while.
            if (background && in_title_bar(live_offsets(ox, oy))) {
                const offsets moved = drag_dialog(background);
                ox = moved.px;
                oy = moved.py;
                zpaintfiledialog(ox, oy, title, listingmask, defaultmask);
                zpaintfilerows(zfiletop, ox, oy, 0, list_rows);
                zpaintscrollthumb(zfiletopindex, ox, oy);
                zrevealpointer();
            }
            if (in_cancel(p)) action = pending::quit;
            // Holding the right button alone skips the wait, so a scroll action repeats on each
            // pass. Any other button acts once per press, and its scroll step runs after the
            // release.
            if (live_buttons() != right_button_alone) zawaitrelease();
        }
        run_pending(action, ox, oy);
    }

    // The result is a separate allocation, so it outlives the list.
    free_list();
    if (background) {
        zconcealpointer();
        zpasteblock(0, 0, background, 0);
        zrevealpointer();
    }
    // Lifts the limit to the dialog's square, which would otherwise still hold the pointer after
    // the dialog has gone.
    zlimitpointer(0, 0, ztargetwidth - 1, ztargetheight - 1);
    return result;
}
