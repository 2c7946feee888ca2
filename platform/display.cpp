// What the card scans out, for the front ends: the picture of the current mode as RGB, and the
// text screen as text. Graphics modes (mode 13h and the VESA modes, 8 bits a pixel through the
// DAC or 15, 16, 24 and 32 bits of direct colour) show video memory from the display start, a
// logical line at a time; the rows below the line compare's scan line (the split screen) show it
// from address 0. Memory past the card's end shows black, and so does the whole screen while the
// attribute controller's palette address source is off.
//
// The front end reads video memory from its own thread while the program writes it, as a CRT
// scans memory the CPU is changing: a frame may show a half-drawn picture, nothing more. Those
// reads are plain volatile byte loads that ThreadSanitizer is told to ignore; the card's state
// (mode, DAC) is read under the device lock.
//
// Text mode: attribute bit 7 makes the character blink (the card's power-on setting), with the
// background in colours 0-7, or, with blinking turned off in the attribute controller, gives
// the bright backgrounds 8-15; blinking characters and the underline cursor are shown in the
// first half of each 1/2-second period, so both blink at 2 Hz.
#include <algorithm>
#include <mutex>
#include <vector>

#include "bus.h"
#include "devices/vga.h"
#include "fonts/font_data.h"
#include "machine.h"
#include "video.h"

namespace virtual_pc {
namespace {

constexpr int cell_width = 9;
constexpr int cell_height = 16;
constexpr int cursor_first_line = 13;
constexpr int cursor_last_line = 14;
constexpr uint64_t blink_half_period = pit_input_hz / 4;
constexpr int text_screen_bytes = text_columns * text_rows * 2;

struct rgb {
    uint8_t red, green, blue;
};

rgb to_rgb(dac_colour colour) {
    auto expand = [](uint8_t level) { return static_cast<uint8_t>(level << 2 | level >> 4); };
    return {expand(colour.red), expand(colour.green), expand(colour.blue)};
}

struct card_state {
    video_mode_layout mode;
    dac_palette palette;
    const uint8_t *memory;
    uint32_t display_start;
    uint32_t line_bytes;
    int line_compare;
    bool display_enabled;
    bool text_blinks;
};

card_state read_card_state() {
    std::lock_guard lock(device_lock());
    const vga_card &card = vga();
    return {card.mode(),       card.palette(),      card.video_memory(),    card.display_start(),
            card.line_bytes(), card.line_compare(), card.display_enabled(), card.text_blinks()};
}

__attribute__((no_sanitize("thread"))) void copy_bytes(const volatile uint8_t *source, size_t size,
                                                       uint8_t *copy) {
    for (size_t i = 0; i < size; ++i) copy[i] = source[i];
}

std::vector<uint8_t> copy_video_memory(uint32_t address, size_t size) {
    std::vector<uint8_t> copy(size);
    copy_bytes(linear(address), size, copy.data());
    return copy;
}

// `size` bytes of the card's memory from `offset`; those past its end read 0.
void copy_card_memory(const card_state &card, uint64_t offset, size_t size, uint8_t *copy) {
    const uint64_t available = offset < video_memory_size ? video_memory_size - offset : 0;
    const size_t inside = size_t(std::min<uint64_t>(size, available));
    copy_bytes(card.memory + offset, inside, copy);
    std::fill(copy + inside, copy + size, 0);
}

class image_writer {
  public:
    image_writer(int width, int height) {
        image_.width = width;
        image_.height = height;
        image_.rgb.resize(static_cast<size_t>(width) * height * 3);
    }
    void put(int x, int y, rgb colour) {
        uint8_t *pixel = &image_.rgb[(static_cast<size_t>(y) * image_.width + x) * 3];
        pixel[0] = colour.red;
        pixel[1] = colour.green;
        pixel[2] = colour.blue;
    }
    screen_image take() { return std::move(image_); }

  private:
    screen_image image_;
};

// A colour field of `size` bits widened to 8 bits.
uint8_t widen(uint32_t pixel, colour_field field) {
    const uint32_t most = (1u << field.size) - 1;
    return uint8_t(((pixel >> field.position & most) * 255 + most / 2) / most);
}

class pixel_decoder {
  public:
    explicit pixel_decoder(const card_state &card)
        : card_(card), bytes_(bytes_per_pixel(card.mode)),
          fields_(direct_colour_fields(card.mode.bits_per_pixel)) {}
    int bytes() const { return bytes_; }
    rgb colour(const uint8_t *pixel) const {
        if (card_.mode.kind == picture_kind::indexed) return to_rgb(card_.palette[*pixel]);
        uint32_t value = 0;
        for (int i = bytes_ - 1; i >= 0; --i) value = value << 8 | pixel[i];
        return {widen(value, fields_.red), widen(value, fields_.green), widen(value, fields_.blue)};
    }

  private:
    const card_state &card_;
    int bytes_;
    direct_colour_layout fields_;
};

// Where row y starts: rows whose first scan line lies past the line compare continue from
// address 0.
uint64_t row_address(const card_state &card, int y) {
    const int scan_lines = card.mode.scan_lines_per_row;
    if (y * scan_lines <= card.line_compare)
        return card.display_start + uint64_t(y) * card.line_bytes;
    const int first_split_row = card.line_compare / scan_lines + 1;
    return uint64_t(y - first_split_row) * card.line_bytes;
}

screen_image scan_out_graphics(const card_state &card) {
    const video_mode_layout &mode = card.mode;
    const pixel_decoder decoder(card);
    std::vector<uint8_t> line(size_t(mode.width) * decoder.bytes());
    image_writer image(mode.width, mode.height);
    for (int y = 0; y < mode.height; ++y) {
        copy_card_memory(card, row_address(card, y), line.size(), line.data());
        for (int x = 0; x < mode.width; ++x)
            image.put(x, y, decoder.colour(&line[size_t(x) * decoder.bytes()]));
    }
    return image.take();
}

// Row `line` of a character's 9-dot cell: the line-drawing codes C0h-DFh extend their eighth
// dot into the ninth so that horizontal lines join; the others have a blank ninth dot.
unsigned cell_dots(uint8_t code, int line) {
    const unsigned row = text_font_8x16[code][line];
    const bool joins = code >= 0xC0 && code <= 0xDF;
    return row << 1 | (joins ? row & 1 : 0);
}

void draw_cell(image_writer &image, int column, int row, uint8_t code, uint8_t attribute,
               bool blinking, bool blink_visible, bool cursor_here) {
    const rgb background = to_rgb(ega_colour((attribute >> 4) & (blinking ? 0x07 : 0x0F)));
    const bool hidden = blinking && (attribute & 0x80) && !blink_visible;
    const rgb foreground = hidden ? background : to_rgb(ega_colour(attribute & 0x0F));
    const rgb cursor_colour = to_rgb(ega_colour(attribute & 0x0F));
    for (int line = 0; line < cell_height; ++line) {
        const bool cursor_line =
            cursor_here && line >= cursor_first_line && line <= cursor_last_line;
        const unsigned dots = cell_dots(code, line);
        for (int dot = 0; dot < cell_width; ++dot) {
            const bool ink = dots & (1u << (cell_width - 1 - dot));
            const rgb colour = cursor_line ? cursor_colour : ink ? foreground : background;
            image.put(column * cell_width + dot, row * cell_height + line, colour);
        }
    }
}

screen_image scan_out_text(const card_state &card) {
    const auto cells = copy_video_memory(text_screen_address, text_screen_bytes);
    const auto cursor = copy_video_memory(bios_cursor_address, 2);
    const bool blink_visible = (now() / blink_half_period) % 2 == 0;
    image_writer image(text_columns * cell_width, text_rows * cell_height);
    for (int row = 0; row < text_rows; ++row) {
        for (int column = 0; column < text_columns; ++column) {
            const size_t at = (static_cast<size_t>(row) * text_columns + column) * 2;
            const bool cursor_here = blink_visible && cursor[0] == column && cursor[1] == row;
            draw_cell(image, column, row, cells[at], cells[at + 1], card.text_blinks, blink_visible,
                      cursor_here);
        }
    }
    return image.take();
}

// The screen size of the mode, all black.
screen_image blank_screen(const video_mode_layout &mode) {
    const bool text = mode.kind == picture_kind::text;
    return image_writer(text ? text_columns * cell_width : mode.width,
                        text ? text_rows * cell_height : mode.height)
        .take();
}

} // namespace

screen_image scan_out() {
    boot();
    const card_state card = read_card_state();
    if (!card.display_enabled) return blank_screen(card.mode);
    if (card.mode.kind == picture_kind::text) return scan_out_text(card);
    return scan_out_graphics(card);
}

std::string text_screen_dump() {
    boot();
    const auto cells = copy_video_memory(text_screen_address, text_screen_bytes);
    std::string dump;
    for (int row = 0; row < text_rows; ++row) {
        std::string line;
        for (int column = 0; column < text_columns; ++column) {
            const uint8_t code = cells[(row * text_columns + column) * 2];
            line += code == 0 ? ' ' : static_cast<char>(code);
        }
        line.erase(line.find_last_not_of(' ') + 1);
        dump += line + '\n';
    }
    return dump;
}

int video_mode() {
    boot();
    std::lock_guard lock(device_lock());
    return vga().mode().number;
}

} // namespace virtual_pc
