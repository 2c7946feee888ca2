#include "devices/vga.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <immintrin.h>
#include <iterator>
#include <sys/mman.h>
#include <unistd.h>

#include "bus.h"
#include "clock.h"
#include "video.h"

namespace virtual_pc {
namespace {

constexpr video_mode_layout text_mode(int number) {
    return {.number = number,
            .kind = picture_kind::text,
            .width = 720,
            .height = 400,
            .columns = 80,
            .rows = 25,
            .memory_address = 0xB8000};
}

// A VESA mode: 60 Hz, 8x16 character cells.
constexpr video_mode_layout vesa_mode(int number, int width, int height, int bits_per_pixel) {
    // Only whole character cells count, so 600 lines give 37 rows. The 200-line modes take two
    // scan lines for each row.
    return {.number = number,
            .kind = bits_per_pixel == 8 ? picture_kind::indexed : picture_kind::direct,
            .width = width,
            .height = height,
            .columns = width / 8,
            .rows = height / 16,
            .memory_address = window_address,
            .refresh_hz = 60,
            .bits_per_pixel = bits_per_pixel,
            .vesa = true,
            .scan_lines_per_row = height == 200 ? 2 : 1};
}

// find_video_mode() hands out pointers into this table. Mode 03h has to stay in it, because the
// constructor uses the result of that lookup without a test.
constexpr video_mode_layout video_modes[] = {
    text_mode(0x03),
    {.number = 0x13,
     .kind = picture_kind::indexed,
     .width = 320,
     .height = 200,
     .columns = 40,
     .rows = 25,
     .memory_address = window_address,
     .refresh_hz = 70,
     .bits_per_pixel = 8,
     .scan_lines_per_row = 2},
    vesa_mode(0x100, 640, 400, 8),
    vesa_mode(0x101, 640, 480, 8),
    vesa_mode(0x103, 800, 600, 8),
    vesa_mode(0x105, 1024, 768, 8),
    vesa_mode(0x10D, 320, 200, 15),
    vesa_mode(0x10E, 320, 200, 16),
    vesa_mode(0x10F, 320, 200, 24),
    vesa_mode(0x110, 640, 480, 15),
    vesa_mode(0x111, 640, 480, 16),
    vesa_mode(0x112, 640, 480, 24),
    vesa_mode(0x113, 800, 600, 15),
    vesa_mode(0x114, 800, 600, 16),
    vesa_mode(0x115, 800, 600, 24),
    vesa_mode(0x116, 1024, 768, 15),
    vesa_mode(0x117, 1024, 768, 16),
    vesa_mode(0x118, 1024, 768, 32),
};

// The vertical retrace takes the first twentieth of each frame: about 0.7 ms at 70 Hz, long
// enough for a polling loop to see it.
constexpr uint64_t retrace_share = 20;
// Scan lines of a 70 Hz frame; the display is off for the last fifth of each line.
constexpr uint64_t scan_lines_per_frame = 449;

constexpr uint16_t dac_read_index_port = 0x3C7;
constexpr uint16_t dac_write_index_port = 0x3C8;
constexpr uint16_t dac_data_port = 0x3C9;
constexpr uint16_t input_status_port = 0x3DA;
constexpr uint16_t crtc_index_port = 0x3D4;
constexpr uint16_t crtc_data_port = 0x3D5;
constexpr uint16_t attribute_write_port = 0x3C0;
constexpr uint16_t attribute_read_port = 0x3C1;

constexpr int crtc_overflow = 0x07, crtc_maximum_scan_line = 0x09, crtc_line_compare = 0x18;
constexpr uint8_t overflow_line_compare_bit = 0x10, maximum_scan_line_compare_bit = 0x40;
constexpr int attribute_mode_control = 0x10;
constexpr uint8_t attribute_register_bits = 0x1F, attribute_index_bits = 0x3F;
constexpr uint8_t palette_address_source = 0x20;
// Mode control: graphics with 8-bit colour in the graphics modes; blinking and line-graphics
// characters in the text mode.
constexpr uint8_t graphics_mode_control = 0x41, text_mode_control = 0x0C;

// Returns a reference so that DAC writes can go through it. Any `which` other than 0 or 1 means
// blue.
uint8_t &component(dac_colour &colour, int which) {
    return which == 0 ? colour.red : which == 1 ? colour.green : colour.blue;
}

} // namespace

// Builds a colour on the DAC's 6-bit scale: bits 2, 1 and 0 switch red, green and blue to 42, and
// bit 3 adds 21 to each. Index 14 gives 63, 63, 21, and the brightest sum, 63, still fits in six
// bits.
dac_colour ega_colour(int index) {
    auto level = [index](int bit) { return static_cast<uint8_t>((index & bit) ? 42 : 0); };
    dac_colour colour{level(4), level(2), level(1)};
    if (index == 6) colour.green = 21; // brown, not dark yellow
    if (index & 8) {
        colour.red += 21;
        colour.green += 21;
        colour.blue += 21;
    }
    return colour;
}

// Each pair is a field's width and its lowest bit, in the order red, green, blue and the remaining
// bits. At 16 bits a pixel, red is 5 bits from bit 11 and green has 6 bits from bit 5.
direct_colour_layout direct_colour_fields(int bits_per_pixel) {
    switch (bits_per_pixel) {
    case 15:
        return {{5, 10}, {5, 5}, {5, 0}, {1, 15}};
    case 16:
        return {{5, 11}, {6, 5}, {5, 0}, {0, 0}};
    case 24:
        return {{8, 16}, {8, 8}, {8, 0}, {0, 0}};
    case 32:
        return {{8, 16}, {8, 8}, {8, 0}, {8, 24}};
    default:
        return {};
    }
}

const video_mode_layout *video_modes_begin() {
    return std::begin(video_modes);
}

const video_mode_layout *video_modes_end() {
    return std::end(video_modes);
}

// ThreadSanitizer is told to ignore these loads, which are volatile so that the compiler makes
// them as they stand and calls no instrumented memcpy for them.
__attribute__((no_sanitize("thread"))) void copy_racing_bytes(const uint8_t *source, size_t size,
                                                              uint8_t *copy) {
    size_t done = 0;
    for (; done < size && reinterpret_cast<uintptr_t>(source + done) % 8 != 0; ++done)
        copy[done] = *static_cast<const volatile uint8_t *>(source + done);
    for (; done + 8 <= size; done += 8) {
        const uint64_t word = *reinterpret_cast<const volatile uint64_t *>(source + done);
        std::memcpy(copy + done, &word, 8);
    }
    for (; done < size; ++done) copy[done] = *static_cast<const volatile uint8_t *>(source + done);
}

const video_mode_layout *find_video_mode(int number) {
    for (const auto &layout : video_modes) {
        if (layout.number == number) return &layout;
    }
    return nullptr;
}

namespace {

[[noreturn]] void cannot_make_video_memory(const char *what) {
    // perror() reads errno, so this has to be called straight after the call that failed. Callers
    // also rely on it not returning.
    std::perror(what);
    std::abort();
}

uint8_t *map_memory_file(void *address, size_t size, int flags, int file, off_t offset) {
    void *mapped = mmap(address, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE | flags,
                        file, offset);
    if (mapped == MAP_FAILED) cannot_make_video_memory("virtual PC: cannot map the video memory");
    return static_cast<uint8_t *>(mapped);
}

constexpr int bank_count = int(video_memory_size / window_size);

// A bank switch: the window's bytes go out to `out` and `in`'s bytes come into the window, in one
// pass (a fifth faster than two copies: each line of the window is loaded once and stored once).
// All three are page-aligned.
__attribute__((target("avx2"))) void exchange_window_avx2(uint8_t *window, uint8_t *out,
                                                          const uint8_t *in) {
    for (size_t at = 0; at < window_size; at += 64) {
        const auto *from_window = reinterpret_cast<const __m256i *>(window + at);
        const auto *from_bank = reinterpret_cast<const __m256i *>(in + at);
        const __m256i window_0 = _mm256_load_si256(from_window);
        const __m256i window_1 = _mm256_load_si256(from_window + 1);
        const __m256i bank_0 = _mm256_load_si256(from_bank);
        const __m256i bank_1 = _mm256_load_si256(from_bank + 1);
        _mm256_store_si256(reinterpret_cast<__m256i *>(out + at), window_0);
        _mm256_store_si256(reinterpret_cast<__m256i *>(out + at) + 1, window_1);
        _mm256_store_si256(reinterpret_cast<__m256i *>(window + at), bank_0);
        _mm256_store_si256(reinterpret_cast<__m256i *>(window + at) + 1, bank_1);
    }
}

// Whether the processor has AVX2, looked up once, and whether bank switches use it: the same
// unless use_baseline_window_exchange turned it off.
const bool avx2_found = __builtin_cpu_supports("avx2");
bool avx2_taken = avx2_found;

void exchange_window(uint8_t *window, uint8_t *out, const uint8_t *in) {
    if (avx2_taken) return exchange_window_avx2(window, out, in);
    std::memcpy(out, window, window_size);
    std::memcpy(window, in, window_size);
}

} // namespace

void use_baseline_window_exchange(bool baseline) {
    avx2_taken = !baseline && avx2_found;
}

// One shared memory file holds video memory and, after it, the window's own 64 KiB.
vga_card::vga_card() : layout_(find_video_mode(0x03)) {
    memory_file_ = memfd_create("zbk-video-memory", MFD_CLOEXEC);
    if (memory_file_ < 0 || ftruncate(memory_file_, video_memory_size + window_size) != 0)
        cannot_make_video_memory("virtual PC: cannot make the video memory");
    memory_ = map_memory_file(nullptr, video_memory_size, 0, memory_file_, 0);
    window_bytes_ = map_memory_file(nullptr, window_size, 0, memory_file_, video_memory_size);
    select_mode(*layout_);
}

void vga_card::select_mode(const video_mode_layout &layout) {
    layout_ = &layout;
    refresh_hz_.store(layout.refresh_hz, std::memory_order_relaxed);
    select_bank(0);
    display_start_ = 0;
    // A mode change drops any line length set earlier through set_line_bytes().
    line_bytes_ = static_cast<uint32_t>(layout.width * bytes_per_pixel(layout));
    // Together with the two bits set below, this makes line_compare() 1023, which lies beyond the
    // last line of every mode in the table.
    crtc_[crtc_line_compare] = 0xFF;
    crtc_[crtc_overflow] |= overflow_line_compare_bit;
    crtc_[crtc_maximum_scan_line] |= maximum_scan_line_compare_bit;
    attribute_[attribute_mode_control] =
        layout.kind == picture_kind::text ? text_mode_control : graphics_mode_control;
    // The next write to 3C0h after a mode change is taken as an index.
    attribute_index_ = palette_address_source;
    attribute_expects_index_ = true;
}

bool vga_card::text_blinks() const {
    return attribute_[attribute_mode_control] & 0x08;
}

int vga_card::line_compare() const {
    // The ten-bit value is spread over three registers: bits 0-7 here, bit 4 of the overflow
    // register moved up to bit 8, and bit 6 of the maximum scan line register moved up to bit 9.
    return crtc_[crtc_line_compare] | (crtc_[crtc_overflow] & overflow_line_compare_bit) << 4 |
           (crtc_[crtc_maximum_scan_line] & maximum_scan_line_compare_bit) << 3;
}

void vga_card::attach_window(uint8_t *window) {
    window_ = map_memory_file(window, window_size, MAP_FIXED, memory_file_, video_memory_size);
}

// The window's bytes go back to their bank and the new bank's come in. Both are copied whole:
// nothing tells without a fault which bytes the program wrote, and comparing the window with
// its bank to copy only what changed reads twice as much and costs more than the copy it saves.
bool vga_card::select_bank(int bank) {
    if (bank < 0 || bank >= bank_count) return false;
    const int shown = bank_.load(std::memory_order_relaxed);
    if (bank == shown) return true;
    exchange_window(window_bytes_, memory_ + size_t(shown) * window_size,
                    memory_ + size_t(bank) * window_size);
    bank_ = bank;
    if (window_moved_) window_moved_();
    return true;
}

template <typename piece_type>
void vga_card::visit_memory(uint64_t offset, size_t size, piece_type piece) const {
    const uint64_t window_start = uint64_t(bank()) * window_size;
    const uint64_t window_end = window_start + window_size;
    for (size_t done = 0; done < size;) {
        const uint64_t at = offset + done;
        const bool in_window = at >= window_start && at < window_end;
        const uint64_t end = in_window           ? window_end
                             : at < window_start ? window_start
                                                 : video_memory_size;
        const size_t count = size_t(std::min<uint64_t>(size - done, end - at));
        piece(in_window ? window_bytes_ + (at - window_start) : memory_ + at, done, count,
              in_window);
        done += count;
    }
}

void vga_card::read_video_memory(uint64_t offset, size_t size, uint8_t *copy) const {
    const uint64_t inside =
        offset < video_memory_size ? std::min<uint64_t>(size, video_memory_size - offset) : 0;
    visit_memory(offset, size_t(inside),
                 [copy](const uint8_t *bytes, size_t done, size_t count, bool in_window) {
                     if (in_window) {
                         copy_racing_bytes(bytes, count, copy + done);
                     } else {
                         std::memcpy(copy + done, bytes, count);
                     }
                 });
    std::fill(copy + inside, copy + size, 0);
}

void vga_card::write_video_memory(uint32_t offset, const uint8_t *bytes, size_t size) {
    visit_memory(offset, size, [bytes](uint8_t *card_bytes, size_t done, size_t count, bool) {
        std::memcpy(card_bytes, bytes + done, count);
    });
}

bool vga_card::set_line_bytes(uint32_t bytes) {
    // The product is taken in 64 bits so that a huge length cannot wrap round and pass. A refused
    // length leaves the old one in force.
    if (bytes == 0 || uint64_t(bytes) * layout_->height > video_memory_size) return false;
    line_bytes_ = bytes;
    return true;
}

bool vga_card::set_display_start(uint32_t offset) {
    if (offset >= video_memory_size) return false;
    display_start_ = offset;
    return true;
}

void vga_card::clear_video_memory() {
    std::memset(memory_, 0, video_memory_size);
    std::memset(window_bytes_, 0, window_size);
}

uint8_t vga_card::read_port(uint16_t port, uint64_t count) {
    switch (port) {
    case dac_read_index_port:
        return dac_state_;
    case dac_write_index_port:
        return dac_write_index_;
    case dac_data_port:
        return read_dac_data();
    case input_status_port:
        return input_status(count);
    case crtc_index_port:
        return crtc_index_;
    case crtc_data_port:
        return read_crtc();
    case attribute_write_port:
        return attribute_index_;
    case attribute_read_port:
        return read_attribute();
    default:
        return 0xFF;
    }
}

void vga_card::write_port(uint16_t port, uint8_t value) {
    switch (port) {
    case dac_read_index_port:
        // Reading and writing keep separate indexes and component counters, so a palette read does
        // not disturb a half-written colour.
        dac_read_index_ = value;
        dac_read_component_ = 0;
        dac_state_ = 0x03;
        break;
    case dac_write_index_port:
        dac_write_index_ = value;
        dac_write_component_ = 0;
        dac_state_ = 0x00;
        break;
    case dac_data_port:
        write_dac_data(value);
        break;
    case crtc_index_port:
        crtc_index_ = value;
        break;
    case crtc_data_port:
        // Writes to an index beyond the register array are dropped, and read_crtc() answers 0xFF
        // for them.
        if (crtc_index_ < crtc_register_count) crtc_[crtc_index_] = value;
        break;
    case attribute_write_port:
        write_attribute(value);
        break;
    default:
        break;
    }
}

uint8_t vga_card::read_crtc() const {
    return crtc_index_ < crtc_register_count ? crtc_[crtc_index_] : 0xFF;
}

// Writes to 3C0h alternate between the index and the register's data, starting with the index
// after a read of 3DAh.
void vga_card::write_attribute(uint8_t value) {
    if (attribute_expects_index_) {
        // Six bits are kept: the low five choose the register, and the sixth is the palette
        // address source bit, which is masked off before the array is indexed.
        attribute_index_ = value & attribute_index_bits;
    } else {
        const int which = attribute_index_ & attribute_register_bits;
        if (which < attribute_register_count) attribute_[size_t(which)] = value;
    }
    attribute_expects_index_ = !attribute_expects_index_;
}

uint8_t vga_card::read_attribute() const {
    const int which = attribute_index_ & attribute_register_bits;
    return which < attribute_register_count ? attribute_[size_t(which)] : 0xFF;
}

uint8_t vga_card::read_dac_data() {
    uint8_t value = component(dac_[dac_read_index_], dac_read_component_);
    // Three accesses make one colour, red, green, blue, and then the index moves on. A program can
    // thus load a run of entries after setting the index once.
    if (++dac_read_component_ == 3) {
        dac_read_component_ = 0;
        ++dac_read_index_;
    }
    return value;
}

void vga_card::write_dac_data(uint8_t value) {
    // Components are six bits wide, so the top two bits of the value are lost.
    component(dac_[dac_write_index_], dac_write_component_) = value & 0x3F;
    if (++dac_write_component_ == 3) {
        dac_write_component_ = 0;
        ++dac_write_index_;
    }
}

uint64_t vga_card::frame_at(uint64_t count) const {
    return count * static_cast<uint64_t>(refresh_hz()) / pit_input_hz;
}

uint64_t vga_card::frame_start(uint64_t frame) const {
    const auto hz = static_cast<uint64_t>(refresh_hz());
    return (frame * pit_input_hz + hz - 1) / hz;
}

uint8_t vga_card::input_status(uint64_t count) {
    status_reads_.fetch_add(1, std::memory_order_relaxed);
    attribute_expects_index_ = true;
    // Positions within a frame are kept in 1/refresh_hz counts so that frames of a
    // non-integral number of counts do not drift.
    const uint64_t scaled = count * static_cast<uint64_t>(layout_->refresh_hz);
    const uint64_t frame = scaled / pit_input_hz;
    const uint64_t position = scaled % pit_input_hz;
    const bool in_retrace = position < pit_input_hz / retrace_share;
    const bool missed_retrace = polled_before_ && frame > last_polled_frame_ && !in_retrace;
    last_polled_frame_ = frame;
    last_status_read_ = count;
    polled_before_ = true;
    const bool horizontal_blank =
        (position * scan_lines_per_frame) % pit_input_hz >= pit_input_hz * 4 / 5;
    uint8_t status = 0;
    if (in_retrace || missed_retrace) status |= 0x08;
    if (in_retrace || horizontal_blank) status |= 0x01;
    return status;
}

uint64_t vga_card::next_retrace_edge(uint64_t count) const {
    const auto hz = static_cast<uint64_t>(layout_->refresh_hz);
    const uint64_t scaled = count * hz;
    const uint64_t frame_start = scaled - scaled % pit_input_hz;
    const uint64_t retrace_end = frame_start + pit_input_hz / retrace_share;
    const uint64_t edge = scaled < retrace_end ? retrace_end : frame_start + pit_input_hz;
    return (edge + hz - 1) / hz;
}

// Never destroyed: a front end may scan it out while the program's exit runs the static
// destructors.
vga_card &vga() {
    // The card is made on first use, and the language runs this initialisation once even if
    // several threads arrive together.
    static auto *card = new vga_card();
    return *card;
}

uint8_t vga_port_read(uint16_t port) {
    // A program that waits for the retrace may draw the moment it sees it begin: the display takes
    // this frame's picture before the status read returns.
    if (port == input_status_port) capture_frame_if_due();
    return vga().read_port(port, now());
}

void vga_port_write(uint16_t port, uint8_t value) {
    vga().write_port(port, value);
}

} // namespace virtual_pc
