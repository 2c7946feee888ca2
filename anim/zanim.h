// The animation player (zbkflic): FLI and FLC animations played frame by frame into memory laid
// out like the drawing target (the screen or a block), read from disk one frame per call or
// loaded whole into memory when opened. Only one animation is open at a time.
#pragma once

#include <cstdint>

// The 128-byte animation header as read from the file (little-endian).
#pragma pack(push, 1)
struct flicheader {
    uint32_t size;  // file size (not used)
    uint16_t magic; // AF11h FLI, AF12h FLC
    int16_t frames; // frames not counting the ring frame
    int16_t width;
    int16_t height;
    uint16_t depth;
    uint16_t flags;
    // FLI: 1/70 s, FLC: milliseconds (its high 16 bits are not used). After a successful open it
    // holds milliseconds for both kinds: the delay a program waits between frames.
    uint16_t speed;
    uint8_t rest[110];
};

// The 16-byte header in front of each frame: its size (these 16 bytes included), its magic
// (F1FAh a frame, F100h a prefix frame whose content is passed over) and its chunk count.
struct flicframeheader {
    uint32_t size;
    uint16_t magic;
    uint16_t chunks;
    uint8_t rest[8];
};

// The 6-byte header in front of each chunk: its size (these 6 bytes included) and its type.
struct flicchunkheader {
    uint32_t size;
    uint16_t type;
};
#pragma pack(pop)
static_assert(sizeof(flicheader) == 128 && sizeof(flicframeheader) == 16 &&
              sizeof(flicchunkheader) == 6);

extern flicheader zflicheader;
// Where frames are drawn, set before zbeginflic: the drawing target's own pixels (the screen,
// or the pixels of the target block), or any other block by its address. Rows are always
// ztargetwidth apart; a block that is not the target gets no more rows than it holds.
extern uint8_t *zflicdest;

// zbeginflic: 0 open; 1 the file (or data library) cannot be opened; 2 the animation is wider
// or higher than the drawing target; 3 not an FLI or FLC file. Play mode 1 loads every frame
// now and plays from memory; any other value reads one frame from disk per call. A non-zero
// palette flag sends the colour chunks to the DAC. Call zendflic afterwards in every case.
int zbeginflic(const char *filename, int playmode, int paletteflag);
// Plays the next frame of the ring (after the last frame the ring frame turns the picture back
// into the first, and play goes on with the second): 0 played; 4 no frame could be read there
// (a frame magic other than F1FAh or F100h in disk mode, or the file ended); 5 the frame holds a
// chunk that no decoder handles (or a chunk header cut off by the frame's end); 6 the frame
// played was the last before the ring frame. Waiting zflicheader.speed between frames is the
// caller's job.
int zplayflicframe();
// Closes the file and frees the stored frames; harmless when nothing is open.
void zendflic();
// Copies the rows the last image chunk changed from the destination block to the same place on
// the visible screen (only when the destination is a block given by its address).
void zshowflicchanges();

// The steps of the above, each on the module's one state.
int zaccessflicfile(const char *filename); // 0, or 1 when it cannot be opened
int zreadflicheader();                     // 0, or 3 when it is not an FLI or FLC header
int zreadframeheader();                    // 0, or 4 for a frame magic other than F1FAh/F100h
void zreadchunkheader();                   // the next 6 bytes of the frame's data
void zskipframe();                         // the read position moves past the frame's data
void znextmemframe();                      // the next stored frame of the ring becomes current
void zloadflicframes();                    // reads the frames and the ring frame into memory

// The chunk decoders: each reads its chunk's data from the read position and leaves it behind
// the last byte consumed. None writes outside the destination or reads past the frame's data.
void zflicpalette256(); // type 4: colour packets, components 0-255 (divided by 4)
void zflicdeltaword();  // type 7: word-oriented line delta
void zflicpalette64();  // type 11: colour packets, components 0-63
void zflicdeltabyte();  // type 12: byte-oriented line delta
void zflicblack();      // type 13: the whole destination becomes colour 0
void zflicbyterun();    // type 15: run-length coded full frame
void zflicrawcopy();    // type 16: uncompressed full frame
void zskipchunk();      // the read position moves by the chunk's size - 6 (type 18)
