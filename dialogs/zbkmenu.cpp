// The drop-down menus: a bar of titles across the top of the drawing target, each with a box of
// entries that drops down under it. The poll follows the mouse pointer, or without a mouse a
// virtual pointer that F10, the arrows, Enter and Esc move.
#include <algorithm>

#include "zdialogs.h"

// Each zpollmenus call takes a pointer position from the mouse or from one key, lets
// follow_open_menu highlight, choose or close, and then opens the title the pointer lies on. The
// geometry is shared through globals: zpreparemenus sizes the boxes from the entries already
// filled in, and zdrawmenubar sets the bar height and title widths that the later drawing and hit
// tests use, so both must run before polling. The screen under the bar and under the open box is
// held in blocks until it is pasted back or dropped.
ZBK_MODULE(zbkmenu);

dropmenu dropmenus[10];
font *menufont = nullptr;
int16_t zmenuhighlight = 0;
int16_t zmenubarink = 0;
int16_t zmenubarfill = 0;
int16_t zmenubaredge = 0;
int16_t zmenuhotkey = 0x44;

int16_t zmenumouse = 0;
int16_t zmenuopen = 11;
block *zmenubarblock = nullptr;
block *zmenudropblock = nullptr;
int16_t zmenubarheight = 0;
int16_t zmenutitlewidths[10] = {};
int16_t zmenudropx = 0;
int16_t zmenupointerx = 0;
int16_t zmenupointery = 0;
int16_t zmenuentry = 0;
int16_t zmenuentryy = 0;

namespace {

constexpr int menu_count = 10, slot_count = 10;
// Outside 0-9, so is_menu rejects it and no title index equals it.
constexpr int16_t none_open = 11;
constexpr int title_only = 20;
constexpr int key_enter = 13, key_escape = 27;
constexpr int key_up = 0x48, key_left = 0x4B, key_right = 0x4D, key_down = 0x50;

int xmax() {
    return ztargetwidth - 1;
}
int ymax() {
    return ztargetheight - 1;
}

int text_width(const char *text) {
    return zmeasuretextwidth(text, menufont);
}
// The empty text needs its own case: with the ROM font zmeasuretextheight gives 8 even for a text
// without characters, and unused slots would then take up a full row.
int text_height(const char *text) {
    return *text ? zmeasuretextheight(text, menufont) : 0;
}

bool is_menu(int m) {
    return m >= 0 && m < menu_count;
}

void hide() {
    if (zmenumouse == 1) zconcealpointer();
}
void show() {
    if (zmenumouse == 1) zrevealpointer();
}

// Puts back what lay under the open drop-down and forgets it.
void restore_drop_area() {
    if (!zmenudropblock) return;
    zpasteblock(zmenudropx, zmenubarheight + 1, zmenudropblock, 0);
    zdiscardblock(zmenudropblock);
    zmenudropblock = nullptr;
}

// A box reaches at most to column xmax and its hit test excludes that column, so the corner lies
// outside every drop-down. After Esc the same poll therefore closes the open one.
void park_pointer() {
    zmenupointerx = as_int16(xmax());
    zmenupointery = as_int16(ymax());
    zptrx.store(zmenupointerx, std::memory_order_relaxed);
    zptry.store(zmenupointery, std::memory_order_relaxed);
}

void draw_entry(int k, int top, int16_t ink) {
    zchooseink(ink);
    zprinttext(zmenudropx + 4, top, menufont, dropmenus[zmenuopen].entries[k]);
}

void read_menu_key() {
    int key = getch();
    // An extended key arrives as 0 followed by its scan code, so a second read is needed to tell
    // which one it was.
    if (key == 0) key = getch();
    const int code = key & 0xFF;
    const bool open = zmenuopen != none_open;
    if (code == (zmenuhotkey & 0xFF)) zaimmenupointer(0, title_only);
    if (code == key_right && open) zaimmenupointer(zmenuopen + 1, title_only);
    if (code == key_left && open) zaimmenupointer(zmenuopen - 1, title_only);
    // With nothing highlighted zmenuentry is -1: Up asks for -2, which zaimmenupointer raises to
    // 0, and Down asks for 0, so both land on the first entry.
    if (code == key_up && open) zaimmenupointer(zmenuopen, zmenuentry - 1);
    if (code == key_down && open) zaimmenupointer(zmenuopen, zmenuentry + 1);
    // Enter poses as a pressed button. follow_open_menu clears it again once an entry has been
    // chosen.
    if (code == key_enter) zptrbuttons.store(1, std::memory_order_relaxed);
    if (code == key_escape) park_pointer();
}

// The open drop-down follows the pointer: the entry under it is highlighted and, with a button
// down, chosen; a pointer outside the box closes it. Gives the choice or -1.
int16_t follow_open_menu() {
    const dropmenu &menu = dropmenus[zmenuopen];
    const int vx = zmenupointerx, vy = zmenupointery;
    // There is no upper limit on the rows: a pointer still on the bar above the box counts as
    // inside, so the drop-down stays open while the pointer travels down from its title.
    const bool inside = zmenudropx <= vx && vx < zmenudropx + menu.boxwidth &&
                        vy < zmenubarheight + menu.boxheight + 3;
    if (!inside) {
        hide();
        restore_drop_area();
        zmenuopen = none_open;
        show();
        return -1;
    }
    // Has to match the layout in zopendropdown: first text at bar height + 5, then text height + 2
    // for each used slot. With a bar height of 10 and 8-row text the entries cover rows 15-24,
    // 25-34 and so on.
    int top = zmenubarheight + 5;
    for (int k = 0; k < slot_count; ++k) {
        if (!menu.entries[k][0]) continue;
        const int h = text_height(menu.entries[k]) + 2;
        if (top <= vy && vy < top + h) {
            // Redraws only on a change of entry. The old one goes back to the normal ink at
            // zmenuentryy, the row where it was drawn.
            if (k != zmenuentry) {
                if (zmenuentry != -1) {
                    hide();
                    draw_entry(zmenuentry, zmenuentryy, menu.inkcolour);
                    show();
                }
                hide();
                draw_entry(k, top, zmenuhighlight);
                show();
                zmenuentry = as_int16(k);
                zmenuentryy = as_int16(top);
            }
            if (zptrbuttons.load(std::memory_order_relaxed) != 0) {
                // Entry 3 of menu 2 gives 23. It is worked out here because zmenuopen is reset
                // just below.
                const int16_t result = as_int16(zmenuopen * 10 + k);
                hide();
                restore_drop_area();
                zmenuopen = none_open;
                show();
                // Uses up the press, so that the next poll does not act on it again.
                zptrbuttons.store(0, std::memory_order_relaxed);
                return result;
            }
        }
        top += h;
    }
    return -1;
}

} // namespace

void zresetmenustate() {
    for (dropmenu &menu : dropmenus) {
        menu.fillcolour = 254;
        menu.edgecolour = 255;
        menu.inkcolour = 1;
    }
    zmenumouse = zstartmouse() > 0 ? 1 : 0;
    park_pointer();
    zptrbuttons.store(0, std::memory_order_relaxed);
}

void zpreparemenus() {
    zresetmenustate();
    for (dropmenu &menu : dropmenus) {
        int widest = 0, height = 10;
        for (const char *entry : menu.entries) {
            widest = std::max(widest, text_width(entry));
            // Unused slots still add 2. Three 8-row entries and seven empty slots make 10 + 3 * 10
            // + 7 * 2 = 54.
            height += text_height(entry) + 2;
        }
        menu.boxwidth = as_int16(widest + 10);
        menu.boxheight = as_int16(height);
    }
}

void zdrawmenubar() {
    int hb = 0;
    for (const char *title : bartitles)
        if (title) hb = std::max(hb, text_height(title));
    zmenubarheight = as_int16(hb + 2);
    if (zmenubarblock) zdiscardblock(zmenubarblock);
    zmenubarblock = zgrabblock(0, 0, xmax(), hb + 2);
    zpickcolor(uint8_t(zmenubarfill));
    zfillbox(0, 0, xmax(), hb + 2);
    zpickcolor(uint8_t(zmenubaredge));
    zstrokeline(0, hb + 2, xmax(), hb + 2);
    zchooseink(zmenubarink);
    zchoosetextmode(0);
    int x = 0;
    for (int i = 0; i < menu_count; ++i) {
        if (!bartitles[i]) continue;
        zprinttext(x, 1, menufont, bartitles[i]);
        zmenutitlewidths[i] = as_int16(text_width(bartitles[i]));
        x += zmenutitlewidths[i];
    }
}

void zerasemenubar() {
    if (zmenubarblock) {
        zpasteblock(0, 0, zmenubarblock, 0);
        zdiscardblock(zmenubarblock);
        zmenubarblock = nullptr;
    }
    if (zmenudropblock) {
        zdiscardblock(zmenudropblock);
        zmenudropblock = nullptr;
    }
}

void zopendropdown(int menu, int x) {
    if (!is_menu(menu)) return;
    const dropmenu &m = dropmenus[menu];
    zmenuopen = as_int16(menu);
    zmenuentry = -1;
    hide();
    // Must come before zmenudropx changes, since the old block is pasted at the old x, and before
    // the new grab, which would otherwise save part of the old box as background.
    restore_drop_area();
    int left = as_int16(x);
    // Shifts a box that would pass the right edge to the left, so that it ends at column xmax.
    if (left + m.boxwidth > xmax()) left = xmax() - m.boxwidth;
    zmenudropx = as_int16(left);
    const int y1 = zmenubarheight + 1;
    zmenudropblock = zgrabblock(left, y1, left + m.boxwidth, y1 + m.boxheight);
    zpickcolor(uint8_t(m.fillcolour));
    zfillbox(left, y1, left + m.boxwidth, y1 + m.boxheight);
    zpickcolor(uint8_t(m.edgecolour));
    zstrokerect(left, y1, left + m.boxwidth, y1 + m.boxheight);
    int y = zmenubarheight + 5;
    for (int j = 0; j < slot_count; ++j) {
        if (!m.entries[j][0]) continue;
        zchooseink(m.inkcolour);
        zprinttext(zmenudropx + 4, y, menufont, m.entries[j]);
        y += text_height(m.entries[j]) + 2;
    }
    show();
}

void zaimmenupointer(int menu, int entry) {
    const int m = std::clamp(as_int16(menu), int16_t(0), int16_t(menu_count - 1));
    int j = as_int16(entry);
    if (j < 0) j = 0;
    if (j > slot_count - 1 && j != title_only) j = slot_count - 1;
    int x = 0;
    for (int i = 0; i < menu_count; ++i) {
        if (bartitles[i] && i == m) {
            zmenupointerx = as_int16(x);
            zmenupointery = 0;
            // A highlight belongs to the open drop-down, so aiming at a different title forgets
            // it.
            if (m != zmenuopen) zmenuentry = -1;
        }
        x += zmenutitlewidths[i];
    }
    if (j == title_only) return;
    // With no drop-down open there are no entry heights to step over.
    int y = zmenubarheight + 6;
    // Starting at bar height + 6 puts the pointer one row inside the entry. With a bar height of
    // 10 and 8-row text entry 2 gives 16 + 2 * 10 = 36, within its rows 35-44.
    for (int k = 0; k < slot_count; ++k) {
        if (k == j) zmenupointery = as_int16(y);
        if (is_menu(zmenuopen)) y += text_height(dropmenus[zmenuopen].entries[k]);
        y += 2;
    }
}

int16_t zpollmenus() {
    int16_t result = -1;
    if (zmenumouse == 1) {
        zmenupointerx = zptrx.load(std::memory_order_relaxed);
        zmenupointery = zptry.load(std::memory_order_relaxed);
    } else if (kbhit()) {
        read_menu_key();
    }
    if (zmenuopen != none_open) result = follow_open_menu();
    // Runs after the open drop-down was handled, so moving along the bar can close one menu and
    // open the next in a single poll. The test against zmenuopen keeps the open one from being
    // redrawn each time.
    if (zmenupointery <= zmenubarheight) {
        int x = 0;
        for (int i = 0; i < menu_count; ++i) {
            if (!bartitles[i]) continue;
            if (x <= zmenupointerx && zmenupointerx < x + zmenutitlewidths[i] && i != zmenuopen)
                zopendropdown(i, x);
            x += zmenutitlewidths[i];
        }
    }
    return result;
}

void zrevealmenupointer() {
    show();
}

void zconcealmenupointer() {
    hide();
}
