// The core of the toolkit: the shared records, the screen state and drawing target, the palette and
// drawing primitives, image blocks, text and fonts, and the data library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------------------------------------
// Shared records

// An image or off-screen drawing target: int16 width, int16 height, then width x height palette
// indices row by row, top row first, and one spare byte. Blocks are raw heap allocations of
// width x height + 5 bytes; this record overlays their first four bytes.
struct block {
    int16_t width;
    int16_t height;
};
inline uint8_t *block_pixels(block *b) {
    return reinterpret_cast<uint8_t *>(b) + 4;
}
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
#define ZBK_MODULE(name)                                                                           \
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

// ---------------------------------------------------------------------------------------------
// Image blocks and area copies (znpblock, zmiscb, zscreen, zblock)
// (zcopyregion, the area copy of zscreen, is declared with the screen state.)

block *zcreateblock(int width, int height);        // every pixel 0; null when memory runs out
block *zgrabblock(int x1, int y1, int x2, int y2); // corners in any order; unclipped
void zpasteblock(int x, int y, const block *b, int mode); // mode 0 opaque, else colour 0 clear
// Copies count bytes, leaving the destination byte unchanged wherever the source byte is 0.
void zcopysolid(uint8_t *destination, const uint8_t *source, int count);
void zdiscardblock(block *b);
int16_t zquerywidth(const block *b);
int16_t zqueryheight(const block *b);
int zstoreblock(const char *filename, const block *b); // 0 written, 1 cannot create
block *zfetchblock(const char *filename);              // null when it cannot be read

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
// The glyph of code 0-127: the uint16 at offset 15 locates the table of 128 uint16 glyph offsets.
zglyph zfontglyph(const font *f, int code);
inline int zglyphrowbytes(int width) {
    return (width + 7) / 8;
}

extern int16_t ztextink;   // colour of ink pixels
extern int16_t ztextpaper; // colour of paper pixels
extern int16_t ztextmode;  // 0 ink only, 1 paper only, else both
extern int16_t ztextgrid;  // 1: ROM-font characters are placed in 8x8 cells
extern int16_t ztextx;     // text position, advanced by each character of zprinttext
extern int16_t ztexty;     // row of the blinking cursor
extern int16_t zcursortop; // cursor bar rows, counted from ztexty
extern int16_t zcursorbottom;
extern int16_t zblinkdelay; // keyboard polls per half blink (at least one)

int zprintchar(int code, int x, int y, const font *f);         // gives the advance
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
    char name[13];  // zero-terminated, upper case
    int32_t offset; // position of the entry's data in the library file
    int32_t size;
    libentry *next;
};

extern char *zlibraryname;    // heap copy of the selected library's file name; null: none selected
extern libentry *zlibentries; // head node of the selected library's directory
extern FILE *zlibfile;        // the one stream every loader opens, reads and closes
extern int16_t zlibfound;     // 1 after the last lookup found its entry
extern int32_t zliboffset;    // data position of the entry found last
extern int32_t zlibsize;      // size of the entry found last
extern char zlibpassword[16]; // the password the program gave, zero-terminated
extern char zlibpwfield[16];  // scrambled password field of the last header read, then a zero
extern int32_t zlibseed;      // seed of the last header read
extern int32_t zlibstate;     // the unscrambling generator's state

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
