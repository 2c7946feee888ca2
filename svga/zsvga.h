// The SVGA driver (zbkvesa): the VESA BIOS reached through DPMI real-mode calls, with host copies
// of its controller and mode information, the mode set, bank switching, display start, virtual
// screen width and draw page; and the banked twins of the screen primitives, block copies and
// text for the 256-colour VESA modes.
//
// A program calls zdetectvesa before reading either information block or calling zhasvesamode,
// enters mode 13h with zstartvga (which leaves ztargetbits at A0000h, the window base) and then
// zsetvesamode before any banked call. Every y of a banked routine is a row of the draw page,
// which starts at virtual row zvesapagerow; the clip rows already include that row.
#pragma once

#include <cstdint>

struct block;
struct font;

// The VBE controller information as the BIOS wrote it, with the five real-mode far pointers
// replaced by linear addresses (a zero pointer stays 0).
struct [[gnu::packed]] zvbeinfoblock {
    char VbeSignature[4];
    uint16_t VbeVersion;
    uint32_t OemStringPtr;
    uint32_t Capabilities;
    uint32_t VideoModePtr; // 16-bit mode numbers ending with FFFFh
    uint16_t TotalMemory;  // in 64 KiB units
    uint16_t OemSoftwareRev;
    uint32_t OemVendorNamePtr;
    uint32_t OemProductNamePtr;
    uint32_t OemProductRevPtr;
    uint8_t Reserved[222];
};
static_assert(sizeof(zvbeinfoblock) == 256);

// The VBE mode information of the last mode query. XResolution is the row pitch of every banked
// routine; zsetvirtualwidth rewrites it and BytesPerScanLine.
struct [[gnu::packed]] zmodeinfoblock {
    uint16_t ModeAttributes;
    uint8_t WinAAttributes;
    uint8_t WinBAttributes;
    uint16_t WinGranularity; // kilobytes
    uint16_t WinSize;        // kilobytes
    uint16_t WinASegment;
    uint16_t WinBSegment;
    uint32_t WinFuncPtr;
    uint16_t BytesPerScanLine;
    uint16_t XResolution;
    uint16_t YResolution;
    uint8_t XCharSize;
    uint8_t YCharSize;
    uint8_t NumberOfPlanes;
    uint8_t BitsPerPixel;
    uint8_t NumberOfBanks;
    uint8_t MemoryModel;
    uint8_t BankSize;
    uint8_t NumberOfImagePages;
    uint8_t Reserved0;
    uint8_t RedMaskSize;
    uint8_t RedFieldPosition;
    uint8_t GreenMaskSize;
    uint8_t GreenFieldPosition;
    uint8_t BlueMaskSize;
    uint8_t BlueFieldPosition;
    uint8_t RsvdMaskSize;
    uint8_t RsvdFieldPosition;
    uint8_t DirectColorModeInfo;
    uint32_t PhysBasePtr;
    uint32_t OffScreenMemOffset;
    uint16_t OffScreenMemSize;
    uint8_t Reserved[206];
};
static_assert(sizeof(zmodeinfoblock) == 256);

extern zvbeinfoblock zcontrollerinfo;
extern zmodeinfoblock zmodeinfo;
extern int32_t zvesawindowbytes;     // window size in bytes: the unit of bank numbers
extern int16_t zvesabank;            // the bank last requested; 200 right after a mode set
extern int16_t zvesapagerow;         // virtual-screen row of drawing row 0
extern int16_t zvesadisplaystart[2]; // x, y last given to zsetdisplaystart

// segment * 16 + offset of a real-mode pointer (segment in the high word).
uint32_t zrealtolinear(uint32_t pointer);
void zgetdosbuffers();          // the two 512-byte conventional-memory transfer buffers
void zcallvideobios();          // real-mode int 10h with the module's call structure
int zdetectvesa();              // 1 when the BIOS answers 004Fh; fills zcontrollerinfo either way
int zhasvesamode(int mode);     // 1 when the mode stands in the controller's mode list
int zgetvesamodeinfo(int mode); // 1 on 004Fh; fills zmodeinfo and the window size either way
// 1 when the mode is set; then the screen state, the clip, the draw page and the bank cache are
// the new mode's. 0 changes nothing.
int16_t zsetvesamode(int mode);
int16_t zselectbank(int bank);        // 1 when the bank was current or the BIOS took it
void zsetdrawpage(int row);           // moves the clip rows with it
void zsetdisplaystart(int x, int y);  // uint16 each; the BIOS's answer is not examined
int16_t zsetvirtualwidth(int pixels); // 1 when granted: the pitch becomes the width granted

// Banked drawing in zcolor, clipped by the clip rectangle (zpeekvesapixel reads anything).
void zchoosevesaclip(int x1, int y1, int x2, int y2); // limited to the mode, then page-shifted
void zclearvesa(uint8_t colour); // the mode-sized page, as far as the clip reaches
void zstrokevesaline(int x1, int y1, int x2, int y2);
void zstrokevesaspan(int x1, int x2, int y);
void zxorvesaspan(int x1, int x2, int y);
void zfillvesabox(int x1, int y1, int x2, int y2);
void zstrokevesarect(int x1, int y1, int x2, int y2);
void zplotvesapixel(int x, int y);
int zpeekvesapixel(int x, int y);

// Banked blocks and text. The capture is limited to the mode, not to the clip; the draws clip.
block *zgrabvesablock(int x1, int y1, int x2, int y2); // null with nothing inside the mode
// Draws the rectangle (sx1, sy1)-(sx2, sy2) of the block with its top-left at (x, y); mode 0
// opaque, any other mode leaves the screen where the block has colour 0.
void zpastevesablockpart(int sx1, int sy1, int sx2, int sy2, const block *b, int x, int y,
                         int mode);
void zpastevesablock(int x, int y, const block *b, int mode);
int zprintvesatext(int x, int y, const font *f, const char *text); // gives the character count
int16_t zprintvesachar(int code, int x, int y, const font *f);     // gives the advance
