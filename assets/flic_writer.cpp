/*
 * Builds FLI and FLC animations in memory: encoders turn pictures and palettes into chunks, each
 * frame wraps a list of chunks, and the file call lays the frames behind the header in the order
 * they were added. The encoders keep no state and read at most the writer's size and kind, so
 * chunks may be built in any order. Counts and sizes known only after their data are written as
 * zeros first and patched in place. Both delta encoders share one packet routine, working on bytes
 * in one case and on 16-bit words in the other.
 */
#include "flic_writer.h"

#include <algorithm>
#include <string>

#include "generator_support.h"

namespace {

constexpr uint16_t fli_magic = 0xAF11, flc_magic = 0xAF12;
constexpr uint16_t frame_magic = 0xF1FA, prefix_frame_magic = 0xF100;
constexpr int header_size = 128, frame_header_size = 16, chunk_header_size = 6;
constexpr int first_frame_offset_field = 80, second_frame_offset_field = 84;
constexpr int depth = 8;
// Counts are signed bytes whose sign has opposite meanings: in a byte run a positive count repeats
// and a negative one copies, in the deltas positive copies and negative repeats. With the limits
// swapped, 128 would be read as -128.
constexpr int longest_byte_run = 127, longest_byte_literal = 128;   // byte run (15)
constexpr int longest_delta_run = 128, longest_delta_literal = 127; // byte and word deltas
constexpr int longest_skip = 255;
constexpr int most_line_packets = 255;
// -16384 is 0xC000, the lowest 16-bit value with both top bits set, the mark of a line skip in a
// word delta.
constexpr int longest_line_skip = 16384;
constexpr int shortest_repeat = 3; // shorter runs go into literal packets
constexpr int stamp_scale = 4;

// Low byte first; a negative value goes out in two's complement, so -3 becomes FD FF.
void put_word(std::vector<uint8_t> &out, int value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void put_dword(std::vector<uint8_t> &out, uint32_t value) {
    put_word(out, int(value & 0xFFFF));
    put_word(out, int(value >> 16));
}

// Overwrites bytes that must already exist: the index is unchecked, so callers reserve the space
// first.
void set_word(std::vector<uint8_t> &out, size_t at, int value) {
    out[at] = uint8_t(value);
    out[at + 1] = uint8_t(value >> 8);
}

void set_dword(std::vector<uint8_t> &out, size_t at, uint32_t value) {
    set_word(out, at, int(value & 0xFFFF));
    set_word(out, at + 2, int(value >> 16));
}

// Items equal to the one at `at`, from `at` on, at most `longest`.
template <typename Item>
int run_at(const std::vector<Item> &items, size_t at, size_t end, int longest) {
    // `at` must lie before `end`, as the item there is counted untested; the result is at least 1.
    int run = 1;
    while (at + size_t(run) < end && run < longest && items[at + size_t(run)] == items[at]) ++run;
    return run;
}

// Items from `at` on before the next run worth a repeat packet, at most `longest`.
template <typename Item>
int literal_at(const std::vector<Item> &items, size_t at, size_t end, int longest) {
    // The first item is taken untested because callers have already found no run of three there.
    // For 5 6 7 7 7 the length is 2, since a run of three starts at index 2.
    int length = 1;
    while (at + size_t(length) < end && length < longest &&
           run_at(items, at + size_t(length), end, shortest_repeat) < shortest_repeat) {
        ++length;
    }
    return length;
}

// Where the changed stretch from `at` ends: at `end`, or before a gap of unchanged items too
// long to be worth copying over.
size_t stretch_end(const std::vector<bool> &changed, size_t at, size_t end, size_t longest_gap) {
    // The item at `at` must be a changed one. With a limit of 2, changes at 10 and 12 form one
    // stretch that also copies item 11, while changes at 10 and 13 end the stretch at 11.
    size_t last = at;
    for (size_t i = at; i < end && i - last <= longest_gap; ++i)
        if (changed[i]) last = i;
    return last + 1;
}

// Packets of a delta line in units of items (bytes or words), as skip, signed count and data:
// a count of 1 to 127 copies that many items, a count of -1 to -128 repeats one item. Skips
// larger than a packet's are bridged by copying one unchanged item.
template <typename Item, typename PutItem>
int delta_packets(std::vector<uint8_t> &out, const std::vector<Item> &now,
                  const std::vector<bool> &changed, size_t begin, size_t end, int item_bytes,
                  PutItem put_item) {
    // The skip byte counts bytes even when the items are words, so the limit is 255 items for
    // bytes and 127 (254 bytes) for words.
    const size_t longest_gap = size_t(longest_skip / item_bytes);
    int packets = 0;
    size_t x = begin;
    for (;;) {
        size_t next = x;
        while (next < end && !changed[next]) ++next;
        // Unchanged items at the end of a line get no packet; a line without changes returns 0 and
        // writes nothing.
        if (next == end) return packets;
        // For bytes with x at 0 and the next change at 300, a packet skips 255 and copies item
        // 255, x becomes 256, and the remaining 44 fit the next skip.
        while (next - x > longest_gap) {
            out.push_back(uint8_t(longest_gap * size_t(item_bytes)));
            out.push_back(1);
            put_item(out, now[x + longest_gap]);
            x += longest_gap + 1;
            ++packets;
        }
        const size_t stop = stretch_end(changed, next, end, 2);
        size_t skip = next - x;
        for (size_t at = next; at < stop;) {
            out.push_back(uint8_t(skip * size_t(item_bytes)));
            // Only the first packet of a stretch carries the gap; the others start where the one
            // before ended.
            skip = 0;
            const int run = run_at(now, at, stop, longest_delta_run);
            if (run >= shortest_repeat) {
                out.push_back(uint8_t(-run));
                put_item(out, now[at]);
                at += size_t(run);
            } else {
                const int length = literal_at(now, at, stop, longest_delta_literal);
                out.push_back(uint8_t(length));
                for (int i = 0; i < length; ++i) put_item(out, now[at + size_t(i)]);
                at += size_t(length);
            }
            ++packets;
        }
        x = stop;
    }
}

void put_byte_item(std::vector<uint8_t> &out, uint8_t item) {
    out.push_back(item);
}
void put_word_item(std::vector<uint8_t> &out, uint16_t item) {
    put_word(out, item);
}

// The size field includes the six header bytes: four bytes of data give a size of 10.
chunk_bytes with_header(int type, const std::vector<uint8_t> &data) {
    chunk_bytes chunk;
    put_dword(chunk, uint32_t(chunk_header_size + data.size()));
    put_word(chunk, type);
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

} // namespace

flic_writer::flic_writer(flic_kind kind, int width, int height, int speed)
    : kind_(kind), width_(width), height_(height), speed_(speed) {}

void flic_writer::add_frame(const std::vector<chunk_bytes> &chunks) {
    add_frame_with_magic(frame_magic, chunks);
}

void flic_writer::add_frame_with_magic(uint16_t magic, const std::vector<chunk_bytes> &chunks) {
    std::vector<uint8_t> frame(frame_header_size, 0);
    for (const chunk_bytes &chunk : chunks) frame.insert(frame.end(), chunk.begin(), chunk.end());
    set_dword(frame, 0, uint32_t(frame.size()));
    set_word(frame, 4, magic);
    set_word(frame, 6, int(chunks.size()));
    frames_.push_back(frame);
    // prefix_ runs parallel to frames_ and is read with the same index, so each append to one
    // needs an append to the other.
    prefix_.push_back(false);
}

void flic_writer::add_prefix_frame(const std::vector<uint8_t> &content) {
    // The content goes in without chunk headers, and the chunk count at offset 6 stays 0.
    std::vector<uint8_t> frame(frame_header_size, 0);
    frame.insert(frame.end(), content.begin(), content.end());
    set_dword(frame, 0, uint32_t(frame.size()));
    set_word(frame, 4, prefix_frame_magic);
    frames_.push_back(frame);
    prefix_.push_back(true);
}

std::vector<uint8_t> flic_writer::file_bytes() const {
    return file_bytes_with_magic(kind_ == flic_kind::fli ? fli_magic : flc_magic);
}

std::vector<uint8_t> flic_writer::file_bytes_with_magic(uint16_t magic) const {
    require(!frames_.empty(), "an animation needs its ring frame");
    std::vector<uint8_t> file(header_size, 0);
    set_word(file, 4, magic);
    // A prefix frame is not counted: the count is of the pictures before the ring frame.
    set_word(file, 6, int(std::count(prefix_.begin(), prefix_.end(), false)) - 1);
    set_word(file, 8, width_);
    set_word(file, 10, height_);
    set_word(file, 12, depth);
    set_word(file, 14, 3); // the ring frame is written and the file is complete
    if (kind_ == flic_kind::fli)
        set_word(file, 16, speed_);
    else
        set_dword(file, 16, uint32_t(speed_));
    std::vector<size_t> picture_frames;
    for (size_t n = 0; n < frames_.size(); ++n) {
        // The size before the insert is this frame's offset; with no prefix frame the first
        // picture lands at 128.
        if (!prefix_[n]) picture_frames.push_back(file.size());
        file.insert(file.end(), frames_[n].begin(), frames_[n].end());
    }
    // The second offset lets a player go on from the ring frame to the second picture, as the ring
    // frame already shows the first again. Otherwise both fields stay 0.
    if (kind_ == flic_kind::flc && picture_frames.size() >= 2) {
        set_dword(file, first_frame_offset_field, uint32_t(picture_frames[0]));
        set_dword(file, second_frame_offset_field, uint32_t(picture_frames[1]));
    }
    set_dword(file, 0, uint32_t(file.size()));
    return file;
}

chunk_bytes flic_writer::chunk_of_type(int type, const std::vector<uint8_t> &data) {
    return with_header(type, data);
}

// A packet is a skip from the end of the one before, a count and the colours. A count byte of 0
// means 256, so stretches stop at 255: if all 256 entries differ from `before`, packets of 255 and
// 1 come out. Equal palettes give a packet count of 0.
chunk_bytes flic_writer::colour_chunk(const palette_bytes *before, const palette_bytes &now) const {
    const bool fli = kind_ == flic_kind::fli;
    auto entry_changed = [&](int i) {
        return !before ||
               !std::equal(now.begin() + 3 * i, now.begin() + 3 * i + 3, before->begin() + 3 * i);
    };
    std::vector<uint8_t> data(2, 0);
    int packets = 0, index = 0;
    while (index < 256) {
        int first = index;
        while (first < 256 && !entry_changed(first)) ++first;
        if (first == 256) break;
        int end = first;
        while (end < 256 && end - first < 255 && entry_changed(end)) ++end;
        if (!before) end = 256; // one packet of all 256 entries, its count written as 0
        data.push_back(uint8_t(first - index));
        data.push_back(uint8_t(end - first));
        for (int i = first; i < end; ++i) {
            for (int c = 0; c < 3; ++c) {
                const uint8_t level = now[size_t(3 * i + c)];
                // Repeating the top bits widens six bits to eight over the full range: 63 becomes
                // 252 | 3 = 255, and 42 becomes 168 | 2 = 170.
                data.push_back(fli ? level : uint8_t(level << 2 | level >> 4));
            }
        }
        ++packets;
        index = end;
    }
    set_word(data, 0, packets);
    return with_header(fli ? 11 : 4, data);
}

chunk_bytes flic_writer::byte_run_chunk(const picture_bytes &picture) const {
    std::vector<uint8_t> data;
    for (int y = 0; y < height_; ++y) {
        const size_t count_at = data.size();
        data.push_back(0);
        int packets = 0;
        // Runs and literals stop at the row's end, because each line has its own packet count.
        const size_t row = size_t(y) * size_t(width_), end = row + size_t(width_);
        for (size_t at = row; at < end; ++packets) {
            const int run = run_at(picture, at, end, longest_byte_run);
            if (run >= shortest_repeat) {
                data.push_back(uint8_t(run));
                data.push_back(picture[at]);
                at += size_t(run);
            } else {
                const int length = literal_at(picture, at, end, longest_byte_literal);
                data.push_back(uint8_t(-length));
                data.insert(data.end(), picture.begin() + long(at),
                            picture.begin() + long(at) + length);
                at += size_t(length);
            }
        }
        require(packets <= most_line_packets, "a byte-run line needs too many packets");
        data[count_at] = uint8_t(packets);
    }
    return with_header(15, data);
}

chunk_bytes flic_writer::byte_delta_chunk(const picture_bytes &before,
                                          const picture_bytes &now) const {
    std::vector<bool> changed(now.size());
    for (size_t i = 0; i < now.size(); ++i) changed[i] = now[i] != before[i];
    auto line_changed = [&](int y) {
        const auto row = changed.begin() + long(y) * width_;
        return std::find(row, row + width_, true) != row + width_;
    };
    // Without any change `first` runs up to height_, which gives a line count of 0 and no line
    // data.
    int first = 0, last = height_ - 1;
    while (first < height_ && !line_changed(first)) ++first;
    while (last > first && !line_changed(last)) --last;
    std::vector<uint8_t> data;
    put_word(data, first);
    put_word(data, first < height_ ? last - first + 1 : 0);
    for (int y = first; y <= last && first < height_; ++y) {
        const size_t count_at = data.size();
        data.push_back(0);
        const size_t row = size_t(y) * size_t(width_);
        const int packets =
            delta_packets(data, now, changed, row, row + size_t(width_), 1, put_byte_item);
        require(packets <= most_line_packets, "a byte-delta line needs too many packets");
        data[count_at] = uint8_t(packets);
    }
    return with_header(12, data);
}

// The words that lead a line are told apart by their top two bits: 11 skips lines, 10 sets the
// last pixel of an odd width, 00 is the packet count.
chunk_bytes flic_writer::word_delta_chunk(const picture_bytes &before,
                                          const picture_bytes &now) const {
    const size_t pairs = size_t(width_ / 2);
    const bool odd = width_ % 2 != 0;
    std::vector<uint8_t> data(2, 0);
    int lines = 0, skipped = 0;
    for (int y = 0; y < height_; ++y) {
        const size_t row = size_t(y) * size_t(width_);
        std::vector<uint16_t> words(pairs);
        std::vector<bool> changed(pairs);
        for (size_t i = 0; i < pairs; ++i) {
            const size_t at = row + 2 * i;
            words[i] = uint16_t(now[at] | now[at + 1] << 8);
            changed[i] = now[at] != before[at] || now[at + 1] != before[at + 1];
        }
        // Pairs miss the last pixel of an odd width: 321 pixels make 160 pairs, and pixel 320 is
        // compared by itself.
        const size_t last_pixel = row + size_t(width_) - 1;
        const bool last_changed = odd && now[last_pixel] != before[last_pixel];
        if (std::find(changed.begin(), changed.end(), true) == changed.end() && !last_changed) {
            // Skips are held back until a changed line follows, so unchanged lines at the bottom
            // are never written.
            ++skipped;
            continue;
        }
        // 20000 unchanged lines go out as -16384 and then -3616.
        for (; skipped > 0; skipped -= std::min(skipped, longest_line_skip))
            put_word(data, -std::min(skipped, longest_line_skip));
        // This has to precede the packet count, after which the packets begin.
        if (last_changed) put_word(data, 0x8000 | now[last_pixel]);
        const size_t count_at = data.size();
        put_word(data, 0);
        const int packets = delta_packets(data, words, changed, 0, pairs, 2, put_word_item);
        require(packets < 0x4000, "a word-delta line needs too many packets");
        set_word(data, count_at, packets);
        ++lines;
    }
    set_word(data, 0, lines);
    return with_header(7, data);
}

chunk_bytes flic_writer::raw_chunk(const picture_bytes &picture) const {
    return with_header(16, picture);
}

// The chunk is its six header bytes alone.
chunk_bytes flic_writer::black_chunk() const {
    return with_header(13, {});
}

// Keeps the top left pixel of each 4 x 4 square, with sizes rounded down. A 320 x 200 picture
// gives an 80 x 50 stamp: 4006 bytes as the inner raw chunk, 4018 with the three words and the
// outer header.
chunk_bytes flic_writer::stamp_chunk(const picture_bytes &picture) const {
    const int width = width_ / stamp_scale, height = height_ / stamp_scale;
    std::vector<uint8_t> stamp;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            stamp.push_back(
                picture[size_t(y * stamp_scale) * size_t(width_) + size_t(x * stamp_scale)]);
    std::vector<uint8_t> data;
    put_word(data, height);
    put_word(data, width);
    put_word(data, 1); // the stamp's colours are the animation's own
    const chunk_bytes copy = with_header(16, stamp);
    data.insert(data.end(), copy.begin(), copy.end());
    return with_header(18, data);
}
