#include "devices/vga.h"

#include "bus.h"
#include "clock.h"

namespace virtual_pc {
namespace {

constexpr video_mode_layout video_modes[] = {
    {.number = 0x03,
     .kind = picture_kind::text,
     .width = 720,
     .height = 400,
     .columns = 80,
     .rows = 25,
     .memory_address = 0xB8000,
     .refresh_hz = 70},
    {.number = 0x13,
     .kind = picture_kind::indexed,
     .width = 320,
     .height = 200,
     .columns = 40,
     .rows = 25,
     .memory_address = 0xA0000,
     .refresh_hz = 70},
};

// The vertical retrace takes the first twentieth of each frame: about 0.7 ms at 70 Hz, long
// enough for a polling loop to see it.
constexpr uint64_t retrace_share = 20;
// Scan lines of a 70 Hz frame; the display is off for the last fifth of each line.
constexpr uint64_t scan_lines_per_frame = 449;

constexpr uint16_t attribute_port = 0x3C0, attribute_read_port = 0x3C1;
constexpr uint8_t attribute_mode_index = 0x10;
constexpr uint16_t dac_read_index_port = 0x3C7;
constexpr uint16_t dac_write_index_port = 0x3C8;
constexpr uint16_t dac_data_port = 0x3C9;
constexpr uint16_t input_status_port = 0x3DA;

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

const video_mode_layout *find_video_mode(int number) {
    for (const auto &layout : video_modes) {
        if (layout.number == number) return &layout;
    }
    return nullptr;
}

vga_card::vga_card() : layout_(find_video_mode(0x03)) {}

void vga_card::select_mode(const video_mode_layout &layout) {
    layout_ = &layout;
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
    case attribute_read_port:
        return (attribute_index_ & 0x1F) == attribute_mode_index ? attribute_mode_control_ : 0;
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
    case attribute_port:
        write_attribute(value);
        break;
    default:
        break;
    }
}

void vga_card::write_attribute(uint8_t value) {
    if (attribute_expects_index_) {
        attribute_index_ = value;
    } else if ((attribute_index_ & 0x1F) == attribute_mode_index) {
        attribute_mode_control_ = value;
    }
    attribute_expects_index_ = !attribute_expects_index_;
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
