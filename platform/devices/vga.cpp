#include "devices/vga.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sys/mman.h>
#include <unistd.h>

#include "bus.h"
#include "clock.h"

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

uint8_t &component(dac_colour &colour, int which) {
    return which == 0 ? colour.red : which == 1 ? colour.green : colour.blue;
}

} // namespace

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

const video_mode_layout *find_video_mode(int number) {
    for (const auto &layout : video_modes) {
        if (layout.number == number) return &layout;
    }
    return nullptr;
}

namespace {

[[noreturn]] void cannot_make_video_memory(const char *what) {
    std::perror(what);
    std::abort();
}

} // namespace

vga_card::vga_card() : layout_(find_video_mode(0x03)) {
    memory_file_ = memfd_create("zbk-video-memory", MFD_CLOEXEC);
    if (memory_file_ < 0 || ftruncate(memory_file_, video_memory_size) != 0)
        cannot_make_video_memory("virtual PC: cannot make the video memory");
    void *memory =
        mmap(nullptr, video_memory_size, PROT_READ | PROT_WRITE, MAP_SHARED, memory_file_, 0);
    if (memory == MAP_FAILED) cannot_make_video_memory("virtual PC: cannot map the video memory");
    memory_ = static_cast<uint8_t *>(memory);
    select_mode(*layout_);
}

void vga_card::select_mode(const video_mode_layout &layout) {
    layout_ = &layout;
    refresh_hz_.store(layout.refresh_hz, std::memory_order_relaxed);
    select_bank(0);
    display_start_ = 0;
    line_bytes_ = static_cast<uint32_t>(layout.width * bytes_per_pixel(layout));
    crtc_[crtc_line_compare] = 0xFF;
    crtc_[crtc_overflow] |= overflow_line_compare_bit;
    crtc_[crtc_maximum_scan_line] |= maximum_scan_line_compare_bit;
    attribute_[attribute_mode_control] =
        layout.kind == picture_kind::text ? text_mode_control : graphics_mode_control;
    attribute_index_ = palette_address_source;
    attribute_expects_index_ = true;
}

bool vga_card::text_blinks() const {
    return attribute_[attribute_mode_control] & 0x08;
}

int vga_card::line_compare() const {
    return crtc_[crtc_line_compare] | (crtc_[crtc_overflow] & overflow_line_compare_bit) << 4 |
           (crtc_[crtc_maximum_scan_line] & maximum_scan_line_compare_bit) << 3;
}

void vga_card::attach_window(uint8_t *window) {
    window_ = window;
    bank_ = -1;
    select_bank(0);
}

bool vga_card::select_bank(int bank) {
    if (bank < 0 || bank >= static_cast<int>(video_memory_size / window_size)) return false;
    if (bank == bank_ || window_ == nullptr) {
        bank_ = bank;
        return true;
    }
    // MAP_FIXED replaces the old mapping in one step; MAP_POPULATE maps all its pages at once,
    // which costs less than a page fault on each first touch.
    void *mapped =
        mmap(window_, window_size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED | MAP_POPULATE,
             memory_file_, static_cast<off_t>(bank) * window_size);
    if (mapped == MAP_FAILED) cannot_make_video_memory("virtual PC: cannot move the video window");
    bank_ = bank;
    if (window_moved_) window_moved_();
    return true;
}

bool vga_card::set_line_bytes(uint32_t bytes) {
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
    if (++dac_read_component_ == 3) {
        dac_read_component_ = 0;
        ++dac_read_index_;
    }
    return value;
}

void vga_card::write_dac_data(uint8_t value) {
    component(dac_[dac_write_index_], dac_write_component_) = value & 0x3F;
    if (++dac_write_component_ == 3) {
        dac_write_component_ = 0;
        ++dac_write_index_;
    }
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
    static auto *card = new vga_card();
    return *card;
}

uint8_t vga_port_read(uint16_t port) {
    return vga().read_port(port, now());
}

void vga_port_write(uint16_t port, uint8_t value) {
    vga().write_port(port, value);
}

} // namespace virtual_pc
