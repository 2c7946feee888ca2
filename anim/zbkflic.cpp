// FLI and FLC animations: opening, the frame loop from disk or from memory with the ring frame,
// and the chunk decoders that turn one frame's chunks into pixels and DAC colours.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zbk.h"
#include "zinternal.h"

ZBK_MODULE(zbkflic);

flicheader zflicheader = {};
uint8_t *zflicdest = nullptr;

namespace {

constexpr uint16_t fli_magic = 0xAF11, flc_magic = 0xAF12;
constexpr uint16_t frame_magic = 0xF1FA, prefix_frame_magic = 0xF100;
constexpr int fli_speed_factor = 14; // a seventieth of a second in whole milliseconds
constexpr int memory_play_mode = 1;

enum status {
    played = 0,
    cannot_open = 1,
    too_large = 2,
    not_an_animation = 3,
    bad_frame = 4,
    unknown_chunk = 5,
    last_frame = 6
};

// The open animation: its stream and where its data ends (a library entry ends before the
// library does), tracked so that no read goes past it.
FILE *stream = nullptr;
long position = 0;
long data_end = 0;
long frame2_position = 0;

int playmode = 0;
int paletteflag = 0;
uint8_t *recorded_target = nullptr;
int frame_counter = 0;

// Memory mode: every frame as its 16-byte header and the data that the file held for it.
struct stored_frame {
    uint8_t *bytes;
    size_t data_size;
};
stored_frame *frame_table = nullptr;
int table_entries = 0;
int frames_loaded = 0;
int ring_index = 0;

// The frame being played and the read position in its data; a frame from disk owns its data.
flicframeheader frame = {};
const uint8_t *frame_data = nullptr;
size_t frame_size = 0;
size_t read_at = 0;
uint8_t *disk_frame = nullptr;
flicchunkheader chunk = {};

// The rows the last image chunk changed.
int16_t first_changed_row = 0;
int16_t last_changed_row = 0;
int changed = 0;

size_t bytes_left_in_file() {
    return position < data_end ? size_t(data_end - position) : 0;
}

size_t read_stream(void *into, size_t count) {
    const size_t got = fread(into, 1, std::min(count, bytes_left_in_file()), stream);
    position += long(got);
    return got;
}

size_t frame_data_bytes(const flicframeheader &header) {
    const size_t declared = header.size > sizeof header ? header.size - sizeof header : 0;
    return std::min(declared, bytes_left_in_file());
}

// Reading the frame's data from the read position: every read is checked against what is left
// first. A decoder works on a copy of its own, which the compiler keeps in registers, and puts
// the position back when it is done.
struct cursor {
    const uint8_t *next;
    const uint8_t *end;

    size_t left() const { return size_t(end - next); }
    bool holds(size_t count) const { return count <= left(); }
    uint8_t byte() { return *next++; }
    uint16_t word() {
        next += 2;
        return uint16_at(next - 2);
    }
};

cursor take_cursor() {
    return {frame_data + read_at, frame_data + frame_size};
}
void put_cursor(const cursor &in) {
    read_at = size_t(in.next - frame_data);
}

void record_rows(int first, int last) {
    first_changed_row = int16_t(first);
    last_changed_row = int16_t(last);
    changed = 1;
}

// The destination as rows of ztargetwidth bytes; pixels outside it are dropped.
struct canvas {
    uint8_t *base = nullptr;
    int pitch = 0;
    int rows = 0;

    // The columns of [x, x + count) on row y that lie inside, as [*start, *start + *length).
    bool clip(long x, long y, long count, long *start, long *length) const {
        if (y < 0 || y >= rows || count <= 0) return false;
        const long from = std::max(x, 0L), to = std::min(x + count, long(pitch));
        if (to <= from) return false;
        *start = from;
        *length = to - from;
        return true;
    }
    uint8_t *row(long y) const { return base + y * pitch; }

    void fill(long x, long y, long count, uint8_t value) const {
        long start, length;
        if (clip(x, y, count, &start, &length)) memset(row(y) + start, value, size_t(length));
    }
    void copy(long x, long y, const uint8_t *from, long count) const {
        long start, length;
        if (clip(x, y, count, &start, &length))
            memcpy(row(y) + start, from + (start - x), size_t(length));
    }
    // count copies of the two bytes low, high from column x on.
    void repeat_word(long x, long y, long count, uint8_t low, uint8_t high) const {
        long start, length;
        if (!clip(x, y, 2 * count, &start, &length)) return;
        uint8_t *line = row(y);
        if (start == x && length == 2 * count) {
            const uint8_t word[2] = {low, high};
            for (long i = 0; i < count; ++i) memcpy(line + x + 2 * i, word, 2);
            return;
        }
        for (long i = start; i < start + length; ++i) line[i] = (i - x) % 2 ? high : low;
    }
};

// The destination is the drawing target's own pixels, or a block by its address whose pixels
// follow its size words; such a block gets only as many whole rows as its pixels hold.
canvas destination() {
    canvas c;
    if (!zflicdest || ztargetwidth <= 0 || ztargetheight <= 0) return c;
    c.pitch = ztargetwidth;
    c.rows = ztargetheight;
    if (zflicdest == recorded_target) {
        c.base = zflicdest;
        return c;
    }
    const block *b = reinterpret_cast<const block *>(zflicdest);
    c.base = zflicdest + 4;
    const long pixels = long(std::max<int16_t>(b->width, 0)) * std::max<int16_t>(b->height, 0);
    c.rows = int(std::min<long>(c.rows, pixels / c.pitch));
    return c;
}

// Colour packets into a working palette, each packet's entries sent to the DAC when the palette
// flag is set; entries beyond 255 are dropped.
void colour_packets(cursor &in, bool components_0_to_255) {
    if (!in.holds(2)) return void(in.next = in.end);
    palette working;
    int index = 0;
    for (int packets = in.word(); packets > 0; --packets) {
        if (!in.holds(2)) return void(in.next = in.end);
        index += in.byte();
        const int stated = in.byte();
        const int count = stated ? stated : 256;
        if (!in.holds(size_t(3 * count))) return void(in.next = in.end);
        const uint8_t *colours = in.next;
        in.next += 3 * count;
        const int last = std::min(index + count, 256) - 1;
        for (int i = index; i <= last; ++i) {
            for (int c = 0; c < 3; ++c) {
                const uint8_t component = colours[3 * (i - index) + c];
                working[3 * i + c] = components_0_to_255 ? component / 4 : component;
            }
        }
        if (paletteflag && index <= last) zpushpalette(uint8_t(index), uint8_t(last), working);
        index += count;
    }
}

// Copies up to count bytes of the data to (x, y); false when the data ends first. The line
// decoders are inlined into their chunk's loop, so that the cursor stays in registers.
[[gnu::always_inline]] inline bool copy_from_data(cursor &in, const canvas &c, long x, long y,
                                                  long count) {
    const long take = std::min<long>(count, long(in.left()));
    c.copy(x, y, in.next, take);
    in.next += take;
    return take == count;
}

// One line of byte-run packets; false when the data ends inside it.
[[gnu::always_inline]] inline bool byte_run_line(cursor &in, const canvas &c, long y) {
    if (!in.holds(1)) return false;
    long x = 0;
    for (int packets = in.byte(); packets > 0; --packets) {
        if (!in.holds(1)) return false;
        const int size = int8_t(in.byte());
        if (size > 0) {
            if (!in.holds(1)) return false;
            c.fill(x, y, size, in.byte());
        } else if (!copy_from_data(in, c, x, y, -size)) {
            return false;
        }
        x += std::abs(size);
    }
    return true;
}

// One line of byte-delta packets; false when the data ends inside it.
[[gnu::always_inline]] inline bool byte_delta_line(cursor &in, const canvas &c, long y) {
    if (!in.holds(1)) return false;
    long x = 0;
    for (int packets = in.byte(); packets > 0; --packets) {
        if (!in.holds(2)) return false;
        x += in.byte();
        const int size = int8_t(in.byte());
        if (size > 0) {
            if (!copy_from_data(in, c, x, y, size)) return false;
        } else {
            if (!in.holds(1)) return false;
            c.fill(x, y, -size, in.byte());
        }
        x += std::abs(size);
    }
    return true;
}

// The packets of one word-delta line; false when the data ends inside them.
[[gnu::always_inline]] inline bool word_delta_line(cursor &in, const canvas &c, long y,
                                                   int packets) {
    long x = 0;
    for (; packets > 0; --packets) {
        if (!in.holds(2)) return false;
        x += in.byte();
        const int count = int8_t(in.byte());
        if (count >= 0) {
            if (!copy_from_data(in, c, x, y, 2L * count)) return false;
        } else {
            if (!in.holds(2)) return false;
            const uint8_t low = in.byte(), high = in.byte();
            c.repeat_word(x, y, -count, low, high);
        }
        x += 2L * std::abs(count);
    }
    return true;
}

// The decoder of each chunk type that the player handles.
struct chunk_decoder {
    uint16_t type;
    void (*decode)();
};
constexpr chunk_decoder chunk_decoders[] = {
    {4, zflicpalette256}, {7, zflicdeltaword}, {11, zflicpalette64}, {12, zflicdeltabyte},
    {13, zflicblack},     {15, zflicbyterun},  {16, zflicrawcopy},   {18, zskipchunk},
};

// What one frame's chunks do, in order: 0, or 5 at a chunk that no decoder handles.
int play_chunks() {
    if (frame.magic == prefix_frame_magic) {
        zskipframe();
        return played;
    }
    for (unsigned n = 0; n < frame.chunks; ++n) {
        const size_t chunk_start = read_at;
        zreadchunkheader();
        const auto decoder =
            std::find_if(std::begin(chunk_decoders), std::end(chunk_decoders),
                         [](const chunk_decoder &d) { return d.type == chunk.type; });
        if (decoder == std::end(chunk_decoders)) return unknown_chunk;
        decoder->decode();
        // Files pad chunks (to an even size, say): the next chunk starts where this one's size
        // says, when that lies inside the frame and not before what its decoder read.
        if (chunk.size <= frame_size - chunk_start && chunk_start + chunk.size > read_at)
            read_at = chunk_start + chunk.size;
    }
    return played;
}

void release_disk_frame() {
    free(disk_frame);
    disk_frame = nullptr;
    frame_data = nullptr;
    frame_size = read_at = 0;
}

// Reads the next frame from the stream: its header, then the data the file holds for it.
int read_disk_frame() {
    if (zreadframeheader() != 0) return bad_frame;
    const size_t size = frame_data_bytes(frame);
    disk_frame = static_cast<uint8_t *>(malloc(size ? size : 1));
    if (!disk_frame) return bad_frame;
    frame_data = disk_frame;
    frame_size = read_stream(disk_frame, size);
    read_at = 0;
    return played;
}

// A prefix chunk (settings of the program that made the file) may stand between the header and
// frame 1; it is not a frame, so the frames start behind it.
void pass_over_prefix() {
    const long start = position;
    flicframeheader prefix = {};
    if (read_stream(&prefix, sizeof prefix) == sizeof prefix && prefix.magic == prefix_frame_magic)
        position += long(frame_data_bytes(prefix));
    else
        position = start;
    fseek(stream, position, SEEK_SET);
}

} // namespace

int zaccessflicfile(const char *filename) {
    if (!zlibopenfile(filename)) return cannot_open;
    // The animation keeps this stream until it is closed, so it takes it from the loaders' one.
    stream = zlibfile;
    position = ftell(stream);
    data_end = position + zlibdatalength();
    zlibfile = nullptr;
    return played;
}

int zreadflicheader() {
    zflicheader = {};
    read_stream(&zflicheader, sizeof zflicheader);
    if (zflicheader.magic != fli_magic && zflicheader.magic != flc_magic) return not_an_animation;
    if (zflicheader.magic == fli_magic)
        zflicheader.speed = uint16_t(zflicheader.speed * fli_speed_factor);
    return played;
}

int zreadframeheader() {
    frame = {};
    read_stream(&frame, sizeof frame);
    return frame.magic == frame_magic || frame.magic == prefix_frame_magic ? played : bad_frame;
}

void zreadchunkheader() {
    chunk = {};
    if (sizeof chunk > frame_size - read_at) return void(read_at = frame_size);
    memcpy(&chunk, frame_data + read_at, sizeof chunk);
    read_at += sizeof chunk;
}

void zskipframe() {
    const size_t declared = frame.size > sizeof frame ? frame.size - sizeof frame : 0;
    read_at += std::min(declared, frame_size - read_at);
}

void zskipchunk() {
    const size_t declared = chunk.size > sizeof chunk ? chunk.size - sizeof chunk : 0;
    read_at += std::min(declared, frame_size - read_at);
}

void zloadflicframes() {
    frames_loaded = ring_index = frame_counter = 0;
    for (int n = 0; n < table_entries; ++n) {
        flicframeheader header = {};
        if (read_stream(&header, sizeof header) != sizeof header) return;
        const size_t size = frame_data_bytes(header);
        uint8_t *bytes = static_cast<uint8_t *>(malloc(sizeof header + size));
        if (!bytes) return;
        memcpy(bytes, &header, sizeof header);
        const size_t got = read_stream(bytes + sizeof header, size);
        frame_table[n] = {bytes, got};
        ++frames_loaded;
        if (got < size) return; // the file ended inside this frame
    }
}

void znextmemframe() {
    frame = {};
    frame_data = nullptr;
    frame_size = read_at = 0;
    if (ring_index >= frames_loaded) return;
    const stored_frame &stored = frame_table[ring_index];
    memcpy(&frame, stored.bytes, sizeof frame);
    frame_data = stored.bytes + sizeof frame;
    frame_size = stored.data_size;
    // Back to entry 1 after the table's last entry; an entry the file ended before is no frame.
    ring_index = ring_index + 1 < table_entries ? ring_index + 1 : 1;
}

int zbeginflic(const char *filename, int mode, int flag) {
    zendflic();
    // A new animation has changed no rows yet, even when it cannot be opened.
    recorded_target = ztargetbits;
    changed = 0;
    playmode = mode;
    paletteflag = flag;
    if (zaccessflicfile(filename) != 0) return cannot_open;
    if (const int header = zreadflicheader(); header != 0) return header;
    if (zflicheader.width > ztargetwidth || zflicheader.height > ztargetheight) return too_large;
    pass_over_prefix();
    frame2_position = position; // only an animation without a second frame goes back here
    if (playmode == memory_play_mode) {
        table_entries = std::max(zflicheader.frames + 1, 0);
        // One entry more, so that an animation of no frames still gets a table.
        frame_table =
            static_cast<stored_frame *>(calloc(size_t(table_entries) + 1, sizeof *frame_table));
        if (!frame_table) table_entries = 0;
        zloadflicframes();
    }
    frame_counter = 0;
    return played;
}

int zplayflicframe() {
    if (!stream) return bad_frame;
    const bool from_memory = playmode == memory_play_mode;
    ++frame_counter;
    if (!from_memory && frame_counter == 2) frame2_position = position;
    if (frame_counter > zflicheader.frames + 1) {
        frame_counter = 2;
        if (from_memory) {
            ring_index = 1;
        } else {
            fseek(stream, frame2_position, SEEK_SET);
            position = frame2_position;
        }
    }
    if (from_memory) {
        znextmemframe();
        if (!frame_data) return bad_frame;
    } else if (read_disk_frame() != played) {
        release_disk_frame();
        return bad_frame;
    }
    const int result = play_chunks();
    if (!from_memory) release_disk_frame();
    if (result != played) return result;
    return frame_counter == zflicheader.frames ? last_frame : played;
}

void zendflic() {
    if (stream) fclose(stream);
    stream = nullptr;
    release_disk_frame();
    for (int n = 0; n < frames_loaded; ++n) free(frame_table[n].bytes);
    free(frame_table);
    frame_table = nullptr;
    table_entries = frames_loaded = ring_index = 0;
}

void zshowflicchanges() {
    if (!changed || !zflicdest || zflicdest == recorded_target) return;
    const block *b = reinterpret_cast<const block *>(zflicdest);
    // Never past the block: its own width and height bound the rectangle read from it.
    const int width = std::min<int>(ztargetwidth, b->width);
    const int first = std::max<int>(first_changed_row, 0);
    const int last = std::min<int>(last_changed_row, b->height - 1);
    if (width <= 0 || last < first) return;
    zcopyregion(0, first, width - 1, last, b, 0, first, nullptr);
}

void zflicpalette256() {
    cursor in = take_cursor();
    colour_packets(in, true);
    put_cursor(in);
}

void zflicpalette64() {
    cursor in = take_cursor();
    colour_packets(in, false);
    put_cursor(in);
}

void zflicdeltaword() {
    cursor in = take_cursor();
    if (!in.holds(2)) return void(read_at = frame_size);
    const canvas c = destination();
    const int lines = in.word();
    long y = 0, first = 0, last = 0;
    int pending = -1; // the last pixel's value, once an opcode gave one
    for (int decoded = 0; decoded < lines;) {
        if (!in.holds(2)) break;
        const int16_t opcode = int16_t(in.word());
        const int kind = uint16_t(opcode) >> 14;
        if (kind == 3) {
            y -= opcode;
        } else if (kind == 2) {
            pending = opcode & 0xFF;
        } else if (kind == 0) {
            const bool whole = word_delta_line(in, c, y, opcode);
            if (pending >= 0) c.fill(zflicheader.width - 1, y, 1, uint8_t(pending));
            pending = -1;
            if (decoded++ == 0) first = y;
            last = y++;
            if (!whole) break;
        }
    }
    put_cursor(in);
    record_rows(int(first), int(last));
}

void zflicdeltabyte() {
    cursor in = take_cursor();
    if (!in.holds(4)) return void(read_at = frame_size);
    const canvas c = destination();
    const int first = in.word(), lines = in.word();
    for (int y = first; y < first + lines; ++y)
        if (!byte_delta_line(in, c, y)) break;
    put_cursor(in);
    record_rows(first, first + lines - 1);
}

void zflicblack() {
    const canvas c = destination();
    if (c.base) memset(c.base, 0, size_t(c.pitch) * size_t(c.rows));
    record_rows(0, ztargetheight - 1);
}

void zflicbyterun() {
    cursor in = take_cursor();
    const canvas c = destination();
    for (int y = 0; y < zflicheader.height; ++y)
        if (!byte_run_line(in, c, y)) break;
    put_cursor(in);
    record_rows(0, ztargetheight - 1);
}

void zflicrawcopy() {
    cursor in = take_cursor();
    const canvas c = destination();
    const int width = std::max<int16_t>(zflicheader.width, 0);
    for (int y = 0; y < zflicheader.height; ++y)
        if (!copy_from_data(in, c, 0, y, width)) break;
    put_cursor(in);
    record_rows(0, zflicheader.height - 1);
}
