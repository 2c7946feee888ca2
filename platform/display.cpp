// What the card scans out, for the front ends: the picture of the current mode as RGB, and the
// text screen as text. Graphics modes (mode 13h and the VESA modes, 8 bits a pixel through the
// DAC or 15, 16, 24 and 32 bits of direct colour) show video memory from the display start, a
// logical line at a time; the rows below the line compare's scan line (the split screen) show it
// from address 0. Memory past the card's end shows black, and so does the whole screen while the
// attribute controller's palette address source is off.
//
// The front end shows each display frame as the card stood when that frame's retrace began
// (shown_frame): the card's state and the bytes of the picture are taken once a frame, under the
// device lock, at the first of a program's read of the input status register in that frame (before
// the read returns), the front end waking for the frame, or whatever lets a paced program draw
// that frame's picture. A program that erases and redraws something inside the retrace is never
// seen half done; one that draws without waiting for the retrace may be seen half done, as on a
// CRT. The bytes are copied while the program may be writing them, with loads that
// ThreadSanitizer is told to ignore. scan_out shows the card as it stands at the call.
//
// Text mode: attribute bit 7 makes the character blink (the card's power-on setting), with the
// background in colours 0-7, or, with blinking turned off in the attribute controller, gives
// the bright backgrounds 8-15; blinking characters and the underline cursor are shown in the
// first half of each 1/2-second period, so both blink at 2 Hz.
#include <algorithm>
#include <memory>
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
// A program that read the input status this recently (a tenth of a second) waits for the
// retrace.
constexpr uint64_t poll_grace = pit_input_hz / 10;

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
    uint32_t display_start;
    uint32_t line_bytes;
    int line_compare;
    bool display_enabled;
    bool text_blinks;
};

// The picture at one moment: the card's state and the bytes the picture shows (the rows of a
// graphics mode one after another, each as wide as the picture; the cells of the text screen).
struct frame_capture {
    card_state card;
    std::vector<uint8_t> bytes;
    text_position cursor;
    bool blink_visible = true;
    uint64_t frame = 0; // the display frame it was taken in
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

size_t row_bytes(const video_mode_layout &mode) {
    return size_t(mode.width) * size_t(bytes_per_pixel(mode));
}

// Device lock held.
void capture_into(frame_capture &capture) {
    const vga_card &card = vga();
    capture.card = {card.mode(),       card.palette(),      card.display_start(),
                    card.line_bytes(), card.line_compare(), card.display_enabled(),
                    card.text_blinks()};
    capture.frame = card.frame_at(now());
    const video_mode_layout &mode = capture.card.mode;
    if (mode.kind == picture_kind::text) {
        capture.bytes.resize(text_screen_bytes);
        copy_racing_bytes(linear(text_screen_address), text_screen_bytes, capture.bytes.data());
        uint8_t cursor[2];
        copy_racing_bytes(linear(bios_cursor_address), 2, cursor);
        capture.cursor = {cursor[0], cursor[1]};
        capture.blink_visible = (now() / blink_half_period) % 2 == 0;
        return;
    }
    const size_t line = row_bytes(mode);
    capture.bytes.resize(line * size_t(mode.height));
    for (int y = 0; y < mode.height; ++y)
        card.read_video_memory(row_address(capture.card, y), line,
                               &capture.bytes[line * size_t(y)]);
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

screen_image show_graphics(const frame_capture &capture) {
    const video_mode_layout &mode = capture.card.mode;
    const pixel_decoder decoder(capture.card);
    const size_t line = row_bytes(mode);
    image_writer image(mode.width, mode.height);
    for (int y = 0; y < mode.height; ++y) {
        const uint8_t *row = &capture.bytes[line * size_t(y)];
        for (int x = 0; x < mode.width; ++x)
            image.put(x, y, decoder.colour(row + size_t(x) * decoder.bytes()));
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

screen_image show_text(const frame_capture &capture) {
    const std::vector<uint8_t> &cells = capture.bytes;
    const bool blink_visible = capture.blink_visible;
    image_writer image(text_columns * cell_width, text_rows * cell_height);
    for (int row = 0; row < text_rows; ++row) {
        for (int column = 0; column < text_columns; ++column) {
            const size_t at = (static_cast<size_t>(row) * text_columns + column) * 2;
            const bool cursor_here =
                blink_visible && capture.cursor.column == column && capture.cursor.row == row;
            draw_cell(image, column, row, cells[at], cells[at + 1], capture.card.text_blinks,
                      blink_visible, cursor_here);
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

screen_image show(const frame_capture &capture) {
    if (!capture.card.display_enabled) return blank_screen(capture.card.mode);
    if (capture.card.mode.kind == picture_kind::text) return show_text(capture);
    return show_graphics(capture);
}

// The picture of the current frame, and a spare one to take the next into (unless the front end
// still shows it).
struct frame_captures {
    std::mutex lock; // guards `shown`
    std::shared_ptr<frame_capture> shown;
    std::shared_ptr<frame_capture> spare; // device lock held
};

frame_captures &captures() {
    static auto *kept = new frame_captures();
    return *kept;
}

} // namespace

void capture_frame_if_due() {
    std::lock_guard device(device_lock());
    frame_captures &kept = captures();
    const vga_card &card = vga();
    const frame_capture *shown = kept.shown.get();
    if (shown && shown->frame == card.frame_at(now()) &&
        shown->card.mode.number == card.mode().number)
        return;
    std::shared_ptr<frame_capture> next = std::move(kept.spare);
    if (!next || next.use_count() != 1) next = std::make_shared<frame_capture>();
    capture_into(*next);
    std::lock_guard lock(kept.lock);
    kept.spare = std::move(kept.shown);
    kept.shown = std::move(next);
}

screen_image scan_out() {
    boot();
    frame_capture now_shown;
    {
        std::lock_guard lock(device_lock());
        capture_into(now_shown);
    }
    return show(now_shown);
}

screen_image shown_frame() {
    boot();
    {
        // A program that waits for the retrace has its frames taken by its own status reads, each
        // the moment it sees a retrace begin: one that the host held up in the middle of what it
        // does inside the retrace still shows its last frame until it reads the status again. A
        // program that stopped polling a while ago, and a new mode, are taken here.
        std::lock_guard device(device_lock());
        const vga_card &card = vga();
        const uint64_t count = now();
        const bool polls = card.status_read_since(count > poll_grace ? count - poll_grace : 0);
        const frame_capture *shown = captures().shown.get();
        if (!polls || !shown || shown->card.mode.number != card.mode().number)
            capture_frame_if_due();
    }
    std::shared_ptr<const frame_capture> shown;
    {
        std::lock_guard lock(captures().lock);
        shown = captures().shown;
    }
    return show(*shown);
}

std::string text_screen_dump() {
    boot();
    std::vector<uint8_t> cells(text_screen_bytes);
    copy_racing_bytes(linear(text_screen_address), text_screen_bytes, cells.data());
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
