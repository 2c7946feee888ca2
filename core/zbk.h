// The toolkit's public header: every routine, global and record of the toolkit. Programs and
// tests include this (it brings the run-time surface with it) and nothing deeper.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime.h"

// ---------------------------------------------------------------------------------------------
// Shared records

// An image or off-screen drawing target: int16 width, int16 height, then width x height palette
// indices row by row, top row first, and one spare byte. Blocks are raw heap allocations of
// width x height + 5 bytes; this record overlays their first four bytes.
struct block {
    int16_t width;
    int16_t height;
};
inline uint8_t *block_pixels(block *b) { return reinterpret_cast<uint8_t *>(b) + 4; }
inline const uint8_t *block_pixels(const block *b) {
    return reinterpret_cast<const uint8_t *>(b) + 4;
}

// Every toolkit module carries this 24-byte record in its initialised data: "ZBKPATCH", the
// module name padded with zeros to 8 bytes, a 32-bit zero and the float 1.0.
struct zversionrecord {
    char tag[8];
    char module[8];
    uint32_t zero;
    float one;
};
static_assert(sizeof(zversionrecord) == 24);
template <size_t N> consteval zversionrecord zversionof(const char (&name)[N]) {
    static_assert(N <= 9, "module names have at most 8 characters");
    zversionrecord record{};
    const char tag[] = "ZBKPATCH";
    for (size_t i = 0; i < 8; ++i) record.tag[i] = tag[i];
    for (size_t i = 0; i + 1 < N; ++i) record.module[i] = name[i];
    record.one = 1.0f;
    return record;
}
#define ZBK_MODULE(name)                                                                          \
    [[gnu::used]] static constexpr zversionrecord zversion_##name = zversionof(#name)

// ---------------------------------------------------------------------------------------------
// Screen state, video modes and drawing target (zsetmode, zbk5, zclip, zscreen, zretrace, memory)

// Arguments that count as int16 arrive as int: only their low 16 bits matter, read as signed.
inline int16_t as_int16(int value) {
    return static_cast<int16_t>(value);
}

// The screen state. ztargetbits is the top-left pixel of the drawing target (null until a mode
// is set) and ztargetwidth its row pitch; zvideomode is the mode last set through the toolkit;
// zbankbytes and zbankhook are the SVGA driver's window size and bank-select routine.
extern uint8_t *ztargetbits;
extern int16_t ztargetwidth;
extern int16_t ztargetheight;
extern int16_t zvideomode;
extern int32_t zbankbytes;
extern int16_t (*zbankhook)(int bank);
extern int16_t zscreenwidth;
extern int16_t zscreenheight;
extern uint8_t zcolor;
// The clip rectangle, in target coordinates, every bound inclusive.
extern int16_t zclipleft;
extern int16_t zcliptop;
extern int16_t zclipright;
extern int16_t zclipbottom;

// Mode 13h; the screen becomes the target and the clip is kept.
void zstartvga();
// The current BIOS video mode.
int zreadvideomode();
// Sets the mode only: the target, its sizes and the clip stay.
void zswitchvideomode(int mode);
// 1 for a VGA or MCGA with a colour display, else 0.
uint8_t zprobevga();
// The block, or the visible screen for null, becomes the target; the clip becomes all of it.
void zselecttarget(block *b);
void zselectscreen();
// Each side is limited to the target; the corners are not ordered.
void zchooseclip(int left, int top, int right, int bottom);
// Fills the whole target, ignoring the clip.
void zfilltarget(uint8_t colour);
// Returns at the start of the next vertical retrace.
void zawaitretrace();
// The largest free block in bytes.
uint32_t zqueryfreemem();
// Copies the rectangle (x1, y1)-(x2, y2) of the source (null: the 320-wide screen) to (x, y) of
// the destination, clipped at the destination by the clip rectangle.
void zcopyregion(int x1, int y1, int x2, int y2, const block *source, int x, int y,
                 block *destination);

// Address of pixel (x, y) of the drawing target.
inline uint8_t *target_address(int x, int y) {
    return ztargetbits + static_cast<int32_t>(y) * ztargetwidth + x;
}

// ---------------------------------------------------------------------------------------------
// Palette and drawing primitives (zsetcol, zline, nline, zbox, zxor, zpixel, zbutt)

// 256 entries of red, green, blue, each 0-63; entry i starts at byte 3 x i.
using palette = uint8_t[768];

// Stores one entry, each component limited to 63.
void zstorergb(uint8_t index, uint8_t red, uint8_t green, uint8_t blue, uint8_t *p);
void zpickcolor(uint8_t colour);
// Entries first..last of the palette to and from the DAC; nothing when first > last.
void zpushpalette(uint8_t first, uint8_t last, const uint8_t *p);
void zpullpalette(uint8_t first, uint8_t last, uint8_t *p);
// zplotpixel clips; zplotfast and zpeekpixel do not.
void zplotpixel(int x, int y);
void zplotfast(int x, int y);
uint8_t zpeekpixel(int x, int y);
// Clipped line; a span clipped to the clip columns, on a row that is not checked.
void zstrokeline(int x1, int y1, int x2, int y2);
void zstrokespan(int x1, int x2, int y);
// Clamps only horizontal lines on a clip row and vertical lines in a clip column; every other
// line is drawn unclipped.
void zquickline(int x1, int y1, int x2, int y2);
// Unclipped; pixel k of the line is drawn when bit (k mod 16) of the pattern is set.
void zdashline(int x1, int y1, int x2, int y2, uint16_t pattern);
// Clipped outline, filled box and XOR box.
void zstrokerect(int x1, int y1, int x2, int y2);
void zfillbox(int x1, int y1, int x2, int y2);
void zxorfillbox(int x1, int y1, int x2, int y2, uint8_t value);
// A raised button: outline 0, face 254, shaded edges 255, lit edges 253 (zcolor ends at 253).
void zembossbox(int x1, int y1, int x2, int y2);

// Bresenham walk from (x1, y1) to (x2, y2), shared by the line routines: calls
// plot(address, x, y) for each pixel in order. A line with as many columns as rows is stepped
// row by row unless x_major_on_tie (the pixels are the same either way).
template <typename Plot>
inline void walk_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool x_major_on_tie,
                      Plot &&plot) {
    const int x_step = x2 < x1 ? -1 : 1;
    const int y_step = y2 < y1 ? -1 : 1;
    const int row_step = y_step * ztargetwidth;
    const int dx = x2 < x1 ? x1 - x2 : x2 - x1;
    const int dy = y2 < y1 ? y1 - y2 : y2 - y1;
    uint8_t *address = target_address(x1, y1);
    int x = x1, y = y1, error = 0;
    if (dx > dy || (x_major_on_tie && dx == dy)) {
        for (int count = dx + 1; count > 0; --count) {
            plot(address, x, y);
            x += x_step, address += x_step, error += dy;
            if (error >= dx) y += y_step, address += row_step, error -= dx;
        }
        return;
    }
    for (int count = dy + 1; count > 0; --count) {
        plot(address, x, y);
        error += dx;
        if (error >= dy) x += x_step, address += x_step, error -= dy;
        y += y_step, address += row_step;
    }
}

// ---------------------------------------------------------------------------------------------
// Image blocks and area copies (znpblock, zmiscb, zscreen, zblock)
// (zcopyregion, the area copy of zscreen, is declared with the screen state.)

block *zcreateblock(int width, int height); // every pixel 0; null when memory runs out
block *zgrabblock(int x1, int y1, int x2, int y2); // corners in any order; unclipped
void zpasteblock(int x, int y, const block *b, int mode); // mode 0 opaque, else colour 0 clear
// Copies count bytes, leaving the destination byte unchanged wherever the source byte is 0.
void zcopysolid(uint8_t *destination, const uint8_t *source, int count);
void zdiscardblock(block *b);
int16_t zquerywidth(const block *b);
int16_t zqueryheight(const block *b);
int zstoreblock(const char *filename, const block *b); // 0 written, 1 cannot create
block *zfetchblock(const char *filename); // null when it cannot be read

// ---------------------------------------------------------------------------------------------
// Text and fonts (ztext, ztextwh, zloadfon, zbkprn)

// A font file loaded whole into one heap buffer; a null font is the BIOS ROM 8x8 font.
struct font;

// One glyph of a loaded font: rows of ceil(width / 8) bytes, bit 7 of a byte leftmost.
struct zglyph {
    int16_t width;
    int16_t height;
    const uint8_t *rows;
};
inline int16_t zfontword(const uint8_t *at) { return static_cast<int16_t>(at[0] | at[1] << 8); }
// The glyph of code 0-127: the uint16 at offset 15 locates the table of 128 uint16 glyph offsets.
inline zglyph zfontglyph(const font *f, int code) {
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(f);
    uint16_t table = static_cast<uint16_t>(zfontword(bytes + 15));
    const uint8_t *glyph = bytes + static_cast<uint16_t>(zfontword(bytes + table + 2 * code));
    return {zfontword(glyph), zfontword(glyph + 2), glyph + 4};
}
inline int zglyphrowbytes(int width) { return (width + 7) / 8; }

extern int16_t ztextink; // colour of ink pixels
extern int16_t ztextpaper; // colour of paper pixels
extern int16_t ztextmode; // 0 ink only, 1 paper only, else both
extern int16_t ztextgrid; // 1: ROM-font characters are placed in 8x8 cells
extern int16_t ztextx; // text position, advanced by each character of zprinttext
extern int16_t ztexty; // row of the blinking cursor
extern int16_t zcursortop; // cursor bar rows, counted from ztexty
extern int16_t zcursorbottom;
extern int16_t zblinkdelay; // keyboard polls per half blink (at least one)

int zprintchar(int code, int x, int y, const font *f); // gives the advance
int zprinttext(int x, int y, const font *f, const char *text); // gives the character count
int zdrawformatted(int x, int y, const font *f, const char *format, ...)
    __attribute__((format(__printf__, 4, 5)));
int zmeasuretextwidth(const char *text, const font *f);
int16_t zmeasuretextheight(const char *text, const font *f);
void zchooseink(int colour);
void zchoosepaper(int colour);
void zchoosetextmode(int mode);
void zchoosegrid(int flag);
void zshapecursor(int top, int bottom);
void zblinkcursor();
font *zfetchfont(const char *filename); // null when it cannot be read
void zdiscardfont(font *f);

// ---------------------------------------------------------------------------------------------
// Data library (libr)

// One node of the in-memory directory; the list starts with an empty head node.
struct libentry {
    char name[13]; // zero-terminated, upper case
    int32_t offset; // position of the entry's data in the library file
    int32_t size;
    libentry *next;
};

extern char *zlibraryname; // heap copy of the selected library's file name; null: none selected
extern libentry *zlibentries; // head node of the selected library's directory
extern FILE *zlibfile; // the one stream every loader opens, reads and closes
extern int16_t zlibfound; // 1 after the last lookup found its entry
extern int32_t zliboffset; // data position of the entry found last
extern int32_t zlibsize; // size of the entry found last
extern char zlibpassword[16]; // the password the program gave, zero-terminated
extern char zlibpwfield[16]; // scrambled password field of the last header read, then a zero
extern int32_t zlibseed; // seed of the last header read
extern int32_t zlibstate; // the unscrambling generator's state

void zuselibrary(const char *libraryname);
int zopenlibrary();
void zreadlibheader();
void zreadlibdirectory();
void zfindlibentry(char *name);
int zverifypassword(const char *given);
void zgivepassword(const char *text);
int zfieldused(const char *field);
int zlibstep();
uint8_t *lib2buf(const char *name);
void zforgetlibrary();
void zaddlibentry(const char *name, int32_t offset, int32_t size);
void zdroplibentries(libentry *node);

// The library-aware open ("rb") that every loader uses. Without a library it opens the named
// file into zlibfile; with one it opens the library, finds the entry and checks the password
// (a missing entry or a refused password ends the program), leaving zlibfile at the entry's data.
// Returns true when zlibfile is open; false when the file or the library cannot be opened — or,
// with library_missing_is_fatal, a missing library file ends the program instead. The loader
// reads from zlibfile and closes it.
bool zlibopenfile(const char *name, bool library_missing_is_fatal = false);
// Length of the data a whole-file loader reads after zlibopenfile: zlibsize with a library
// selected, else the open file's length (its position is kept).
long zlibdatalength();
// Ends the program with exit code 1 after printing the message on standard output; with
// switch_to_text it first switches to text mode 3.
[[noreturn]] void zfatal(bool switch_to_text, const char *format, ...)
    __attribute__((format(__printf__, 2, 3)));

// ---------------------------------------------------------------------------------------------
// Image files: sprite files and image tables (loadspr), pak images (zpak)

// An image table is the program's array of block pointers indexed by image number (null: no
// image). The sprite-file routines touch only its entries from..to, which the array must hold.

// Reads the palette and the images numbered from..to of a sprite file: 0 when the file was opened
// (also when it is no sprite file or ends early), -1 when it or the data library cannot be opened.
int zfetchsprites(uint8_t *p, const char *filename, block **table, int from, int to);
// Writes a version-4 sprite file with the palette and the images from..to: 0, or -1 when the
// file cannot be created.
int zstoresprites(const uint8_t *p, const char *filename, block *const *table, int from, int to);
void zdiscardsprites(block **table, int from, int to); // frees the entries and sets them null
block *zfetchpak(const char *filename); // null when it cannot be opened, allocated or decoded
int zstorepak(const char *filename, const block *b); // 0 written, 1 cannot create

// What a loader may still read after zlibopenfile: the rest of its own data (up to the entry's
// end inside a library), so that a malformed length never reads into the next entry or past the
// file. A read or skip that asks for more than is left does nothing and fails.
struct loader_input {
    long left = zlibdatalength();
    bool holds(size_t count) const { return left >= 0 && count <= static_cast<size_t>(left); }
    bool read(void *bytes, size_t count) {
        if (!holds(count)) return false;
        const size_t got = fread(bytes, 1, count, zlibfile);
        left -= static_cast<long>(got);
        return got == count;
    }
    bool skip(size_t count) {
        if (!holds(count)) return false;
        left -= static_cast<long>(count);
        return fseek(zlibfile, static_cast<long>(count), SEEK_CUR) == 0;
    }
};

// ---------------------------------------------------------------------------------------------
// Input devices and timer (zkeyint, zticker, mouse, lockmem)

#include <atomic>

// The globals below are written at interrupt time by the keyboard, timer and mouse handlers
// (which run on the machine's interrupt delivery thread) and read by the program without a lock.
// They are std::atomic of the documented width: the handlers store with relaxed order, and a
// program reads an entry with one plain load (zkeys[0x48] or zptrx.load()); no ordering between
// two of them is promised, as between two events.

// The keyboard handler: while installed it owns interrupt 9 and no key reaches the BIOS buffer.
extern std::atomic<int16_t> zkeys[128]; // by scan code 0-127: 1 while down, 0 after its release
extern std::atomic<int16_t> zkeyhits;   // keyboard interrupts taken while installed, wrapping
void zhookkeys();
// Puts the saved handler back, waits 100 ms and drains the BIOS key buffer.
void zunhookkeys();
void zkeyservice(); // the interrupt 9 handler

// The timer ticker: a callback from interrupt 8 at a chosen channel-0 reload (1-65536; 0 runs it
// once a video frame), the BIOS clock chained once per 65536 counts so it keeps its 18.2 Hz.
// Everything but zhooktimer does nothing while not installed.
using ztickcallback = void (*)();
void zhooktimer();
void zunhooktimer();
void zsettickrate(int32_t rate);
void zattachtick(ztickcallback callback, int32_t rate);
void zdetachtick();
void zidletick();
int32_t zmeasureframe(); // one video frame in timer input counts; 17045 when it cannot tell
void zarmcounter2();     // channel 2 counting down from 65536
int32_t zreadcounter2(); // counts elapsed on channel 2 since zarmcounter2
void ztickservice();     // the interrupt 8 handler

// The mouse through the int 33h driver, on the 320x200 scale (driver x halved). The event handler
// refreshes the three pointer globals at interrupt time.
extern std::atomic<int16_t> zptrbuttons; // bit 0 left, bit 1 right, bit 2 middle (bits 0-3 kept)
extern std::atomic<int16_t> zptrx;
extern std::atomic<int16_t> zptry;
extern uint16_t zarrowshape[32]; // the default cursor: 16 screen-mask words, 16 cursor-mask words
// 0 without a driver, -1 when a memory lock fails, else the driver's button count.
int16_t zstartmouse();
void zstopmouse();
void zrevealpointer();
void zconcealpointer();
void zawaitrelease(); // returns once zptrbuttons is 0
void zlimitpointer(int x1, int y1, int x2, int y2);
void zplacepointer(int x, int y);
void zshapepointer(int hotx, int hoty, const uint16_t *masks);
void zsetmickeyratio(int h, int v);
void zsetfastthreshold(int t);
void zhookmouseevents();
void zonmouseevent(cpu_registers &regs); // the driver's event handler: BX buttons, CX x, DX y
void zonmouseeventend();                 // marks the end of the handler's code for the lock

// DPMI lock of a linear region (int 31h, 0600h): 1 when locked, 0 when refused. Addresses are
// host pointers here, so the address is pointer wide.
int16_t zpinmemory(uintptr_t address, uint32_t size);

// ---------------------------------------------------------------------------------------------
// Scrolling engine (zbkscrol)

// Up to fifty slots, numbered 0-49 and never range-checked, each joining one tile map to one
// window (an off-screen buffer a whole number of tiles wide and high). A slot's state is held
// field by field in the parallel arrays below; programs read some of them directly but never
// write them.

// The object record of map files and of the programs' object arrays: 7 bytes, packed.
struct [[gnu::packed]] mapobject {
    uint8_t flags; // 0: unused; two objects hit only when their flags share a bit
    int16_t x; // world position of the top-left pixel
    int16_t y;
    int16_t image; // image number in the table given when the object is drawn or tested
};
static_assert(sizeof(mapobject) == 7);

constexpr int zslotcount = 50;
extern block *zslotbuffer[zslotcount]; // the window's buffer, its own or its parent's; null: closed
extern int16_t *zslotgrid[zslotcount]; // map columns x map rows tile numbers, top row first
extern block *const *zslottiles[zslotcount]; // the window's tile images by tile number 0-255
extern int16_t zslotmode[zslotcount]; // 0 opaque into its own buffer, 1 overlay into its parent's
extern int16_t zslotworldx[zslotcount]; // world pixel at the window's top-left corner
extern int16_t zslotworldy[zslotcount];
extern int16_t zslotcols[zslotcount]; // window size in tiles
extern int16_t zslotrows[zslotcount];
extern int16_t zslotmapcols[zslotcount]; // map size in tiles
extern int16_t zslotmaprows[zslotcount];
extern int16_t zslotlimitx[zslotcount]; // a pan keeps the world position at or below limit - 1
extern int16_t zslotlimity[zslotcount];
extern int16_t zslottilewidth[zslotcount]; // tile size in pixels
extern int16_t zslottileheight[zslotcount];
extern int16_t zslotmaxx[zslotcount]; // the window's last pixel column and row
extern int16_t zslotmaxy[zslotcount];
extern int32_t holetile; // tile number that overlays leave undrawn (used as int16)

// Map files (.zmp). The window must be open before its map is fetched or shared: the scroll
// limits come from the window's size at that moment.
// Reads a map file (or library entry) into the slot, its 256-word table into `table` and its
// object records into `objects` (which must hold the file's count). Gives the new grid, which
// the program releases with zdropmap, or null when the file cannot be opened or the grid's
// memory cannot be had (the slot is then unchanged). A wrong magic, a grid the file does not
// hold whole, or a grid too large for the format ends the program with a message.
int16_t *zfetchmap(int slot, const char *filename, int16_t *table, mapobject *objects);
// Writes the slot's map size, `grid`, the table and the first `count` objects as a map file.
void zstoremap(int slot, const char *filename, const int16_t *grid, const int16_t *table,
               const mapobject *objects, int count);
void zdropmap(int16_t *grid);
// The destination shows the source's grid; its limits follow its own window.
void zsharemap(int source, int destination);
int16_t zreadtile(int slot, int x, int y); // the tile under world pixel (x, y); -1 off the map
void zwritetile(int slot, int x, int y, int tile); // nothing off the map
// The colour at world pixel (x, y); 0 off the map (or left of or above it), on a missing tile
// image, or where the tile image is smaller than a tile.
uint8_t zreadmappixel(int slot, int x, int y);
void zsethole(int tile);

// Windows. A window never draws to the screen: the program copies zslotbuffer[slot].
void zopenwindow(int slot, int mode, int parent, int columns, int rows, block *const *tiles);
void zclosewindow(int slot); // also makes the screen the drawing target
void zplacewindow(int slot, int column, int row); // no clamp, no redraw
// Moves the window, keeps it on the map and redraws its tiles; the drawing target and the clip
// rectangle are kept.
void zpanwindow(int slot, int dx, int dy);
// Draws objects first..last that lie in view, colour 0 transparent, into the slot's buffer.
void zpaintobjects(int slot, int first, int last, block *const *images,
                   const mapobject *objects);
// 1 when object a of `objects_a` and object b of `objects_b` share a flag bit and their image
// rectangles overlap or touch; 0 also when either image is missing.
int ztestobjecthit(int a, const mapobject *objects_a, block *const *images_a, int b,
                   const mapobject *objects_b, block *const *images_b);
// 1 when world point (x, y) lies strictly inside the view widened by margin on every side.
int ztestnearwindow(int slot, int x, int y, int margin);
int16_t zconvertx(int slot, int x); // window coordinates of a world point
int16_t zconverty(int slot, int y);

// ---------------------------------------------------------------------------------------------
// Sprite engine (zspr)

// One sprite: where it is and what it shows, the rectangle its last output covered, and its
// frame script and x and y paths. Programs read and write the fields directly, so the record is
// packed, its fields in exactly this order (its wider fields are read by value, not bound to
// references). Script tables end with a marker in frameimages or the counts: -1 repeats from
// entry 0, -2 ends the script.
#pragma pack(push, 1)
struct spriterecord {
    uint8_t image; // number in zspriteimages
    int16_t x;     // screen position of the image's top-left pixel
    int16_t y;
    uint8_t state;                          // 0 off, 1 on, 2 leaving: output once more, then off
    int32_t lastx1, lasty1, lastx2, lasty2; // where the last output saw the image (inclusive)
    uint8_t frameson;                       // 1 while the frame script runs
    int16_t frameimages[40];                // image of each entry
    uint8_t framedelays[40];                // steps to wait after showing each entry
    uint8_t frameindex;                     // current entry
    uint8_t framewait;                      // steps still to wait before the next frame change
    uint8_t xpathon;                        // 1 while the x path runs
    int16_t xsteps[15];                     // pixels added to x per move
    int16_t xcounts[15];                    // moves per entry
    uint8_t xdelays[15];                    // steps to wait after each move
    uint8_t xindex;                         // current entry
    int16_t xmoves;                         // moves made in the current entry
    uint8_t xwait;                          // steps still to wait before the next move
    uint8_t ypathon;                        // the y path, moving y, with the same fields
    int16_t ysteps[15];
    int16_t ycounts[15];
    uint8_t ydelays[15];
    uint8_t yindex;
    int16_t ymoves;
    uint8_t ywait;
};
#pragma pack(pop)
static_assert(sizeof(spriterecord) == 305);

extern spriterecord spritetable[100]; // sprite numbers 0-99; other numbers name no sprite
extern int16_t zlastsprite;   // highest sprite number the wipe, the advance and the output visit
extern block **zspriteimages; // the image table that the sprites' image numbers index
extern block *zspriteback;    // the scene without sprites; null while the engine is stopped
extern block *zspritework;    // the scene with the sprites drawn on it; null while stopped

// Sets every sprite off and grabs the two buffers from the whole drawing target, keeping a
// buffer that exists already; zlastsprite becomes 99.
void zstartsprites(block **images);
void zstopsprites(); // every sprite off; both buffers released
void zactivatesprite(int sprite, int x, int y, int image); // on at (x, y); scripts untouched
void zretiresprite(int sprite);                            // an on sprite leaves at the next output
// Copies the back buffer over the last rectangle of every sprite that is on, in the work buffer.
void zwipesprites();
// Steps the scripts count times, draws the sprites that are on into the work buffer (colour 0
// clear) and copies each sprite's changed rectangle to the screen. The drawing target is kept;
// the clip is left as the whole work buffer, as after zwipesprites.
void zadvancesprites(int count);
int16_t ztouchsprites(int a, int b); // 1 when both are on and their images overlap or touch

// Script texts: tuples "(image,delay)" for frames, "(step,count,delay)" for paths, an R right
// after the last ")" repeating the script. Parsing starts a script afresh but does not run it.
void zscriptframes(int sprite, const char *text);
void zrunframes(int sprite);
void zhaltframes(int sprite); // keeps the entry and the wait, to go on where it stopped
void zscriptpathx(int sprite, const char *text);
void zrunpathx(int sprite);
void zhaltpathx(int sprite);
void zscriptpathy(int sprite, const char *text);
void zrunpathy(int sprite);
void zhaltpathy(int sprite);

#include "zserial.h"
