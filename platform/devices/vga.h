// The VGA card: the mode it displays, the 256-entry colour DAC (ports 3C7h-3C9h), input status
// register 1 (3DAh) with the vertical retrace derived from the machine clock, the CRT
// controller's registers (index 3D4h, data 3D5h) of which the line compare (split screen) acts,
// the attribute controller's registers (3C0h through its index/data flip-flop, 3C1h reads), and
// its 4 MiB of video memory with the 64 KiB window at A0000h that shows one bank of it.
//
// A mode is described by a layout record (what kind of picture, its size, its pixel size and its
// refresh rate). Graphics modes scan out video memory from the display start, one logical line
// (which may be longer than the picture is wide) after another; text modes show B8000h.
//
// The window is 64 KiB of memory of its own that stays mapped at A0000h (so a bank switch costs
// no change of the machine's page tables): it holds the bytes of the bank it shows, and a bank
// switch copies them back to video memory and copies the new bank in. Those copies go through
// a second mapping of the same memory that the card alone uses, so they never touch the mapping
// at A0000h, which the screen pacer may have write-protected. While a bank is in the window, the
// window holds its live bytes and video memory's copy of that bank may be stale: whatever reads
// or writes video memory from outside the window goes through read_video_memory and
// write_video_memory, which use the window for that bank.
//
// The card is hardware only: clearing memory and loading the default palette at a mode set are
// the video BIOS's work. Callers hold device_lock() while they use the card.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace virtual_pc {

// One DAC entry: 6-bit red, green and blue.
struct dac_colour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};
using dac_palette = std::array<dac_colour, 256>;

// The 16 CGA/EGA colours (6-bit): the text attribute colours and the first 16 DAC entries of
// the default palette.
dac_colour ega_colour(int index);

enum class picture_kind {
    text,    // character cells: code byte, attribute byte
    indexed, // one byte a pixel through the DAC
    direct,  // 15 (x:5:5:5), 16 (5:6:5), 24 or 32 bits a pixel, blue in the lowest bits
};

constexpr uint32_t video_memory_size = 4u << 20;
constexpr uint32_t window_address = 0xA0000;
constexpr uint32_t window_size = 0x10000;

struct video_mode_layout {
    int number = 0;
    picture_kind kind = picture_kind::text;
    int width = 0;               // scanned-out pixels
    int height = 0;              // scanned-out lines
    int columns = 0;             // text columns the BIOS reports for the mode
    int rows = 0;                // text rows
    uint32_t memory_address = 0; // linear address of the picture's memory (text modes)
    int refresh_hz = 70;
    int bits_per_pixel = 0;     // graphics modes
    bool vesa = false;          // set and described through the VESA BIOS
    int scan_lines_per_row = 1; // 2 for the double-scanned 200-line modes
};

inline int bytes_per_pixel(const video_mode_layout &layout) {
    return (layout.bits_per_pixel + 7) / 8;
}

// Where the colours lie in a direct-colour pixel: size and lowest bit of each field ("reserved"
// is the unused top of a 15- or 32-bit pixel).
struct colour_field {
    int size = 0;
    int position = 0;
};
struct direct_colour_layout {
    colour_field red, green, blue, reserved;
};
direct_colour_layout direct_colour_fields(int bits_per_pixel);

// Every mode of the card, in mode-number order.
const video_mode_layout *video_modes_begin();
const video_mode_layout *video_modes_end();

// The layout of a mode number, or nullptr when the card has no such mode.
const video_mode_layout *find_video_mode(int number);

// Copies `size` bytes of machine or video memory that another thread may be writing meanwhile (the
// program draws while the front end takes its picture): each byte is the old or the new one.
void copy_racing_bytes(const uint8_t *source, size_t size, uint8_t *copy);

class vga_card {
  public:
    vga_card();

    // Also puts the window on bank 0, the display start at 0, the logical line at the mode's
    // width, the line compare off (3FFh), the attribute mode control at the mode's and the
    // display on.
    void select_mode(const video_mode_layout &layout);
    const video_mode_layout &mode() const { return *layout_; }
    // The mode's refresh rate and the window's bank, read without the device lock (the screen
    // pacer reads them in its fault handler).
    int refresh_hz() const { return refresh_hz_.load(std::memory_order_relaxed); }

    // Maps the window at `window`, the host address of A0000h; called once at boot.
    void attach_window(uint8_t *window);
    // Moves the window to bank `bank` (units of window_size); false, with the window left where
    // it was, for a bank outside video memory.
    bool select_bank(int bank);
    int bank() const { return bank_.load(std::memory_order_relaxed); }
    // The display frame (counted from boot) at clock count `count`: each frame starts with its
    // vertical retrace.
    uint64_t frame_at(uint64_t count) const;
    // The clock count at which display frame `frame` starts.
    uint64_t frame_start(uint64_t frame) const;
    // Reads of the input status register so far: a program that polls the retrace paces itself.
    uint64_t status_reads() const { return status_reads_.load(std::memory_order_relaxed); }
    // Whether the input status register was read at clock count `count` or later.
    bool status_read_since(uint64_t count) const {
        return polled_before_ && last_status_read_ >= count;
    }
    // Called after every move of the window to another bank.
    void on_window_moved(void (*hook)()) { window_moved_ = hook; }
    // The logical line in bytes; false, nothing changed, when the picture would not fit.
    bool set_line_bytes(uint32_t bytes);
    uint32_t line_bytes() const { return line_bytes_; }
    // The first byte scanned out; false, nothing changed, when it lies outside video memory.
    bool set_display_start(uint32_t offset);
    uint32_t display_start() const { return display_start_; }
    // False while the attribute index's palette address source bit is clear: the card then
    // shows black instead of its picture.
    bool display_enabled() const { return attribute_index_ & 0x20; }
    // The scan line (0 the first) after which the picture continues from address 0, unpanned:
    // CRT controller register 18h with bit 8 from bit 4 of 07h and bit 9 from bit 6 of 09h.
    int line_compare() const;
    // `size` bytes of video memory from `offset` into `copy`, the current bank's from the
    // window; bytes past the end of video memory read 0. The program may be writing the window
    // meanwhile (as a CRT scans memory the CPU is changing): those bytes may be old or new.
    void read_video_memory(uint64_t offset, size_t size, uint8_t *copy) const;
    // Writes `size` bytes at `offset` (inside video memory) as if through the window.
    void write_video_memory(uint32_t offset, const uint8_t *bytes, size_t size);
    void clear_video_memory();

    void load_palette(const dac_palette &palette) { dac_ = palette; }

    // Attribute mode control bit 3: text attribute bit 7 makes the character blink (set, the
    // text mode's mode-set state) or selects the bright background colours 8-15 (clear).
    bool text_blinks() const;
    const dac_palette &palette() const { return dac_; }

    // The count after `count` at which the vertical retrace next starts or ends.
    uint64_t next_retrace_edge(uint64_t count) const;

    // Port access; `count` is the clock (PIT input counts) at the moment of the access.
    uint8_t read_port(uint16_t port, uint64_t count);
    void write_port(uint16_t port, uint8_t value);

  private:
    uint8_t read_dac_data();
    void write_dac_data(uint8_t value);
    uint8_t input_status(uint64_t count);
    void write_attribute(uint8_t value);
    uint8_t read_crtc() const;
    uint8_t read_attribute() const;

    const video_mode_layout *layout_;
    // Applies `piece(card_bytes, done, count)` to the pieces of [offset, offset + size) in turn:
    // `card_bytes` points into the window for the current bank and into video memory elsewhere.
    template <typename piece_type>
    void visit_memory(uint64_t offset, size_t size, piece_type piece) const;

    int memory_file_ = -1;
    uint8_t *memory_ = nullptr;       // video memory; the current bank's bytes are in the window
    uint8_t *window_bytes_ = nullptr; // the card's own mapping of the window
    uint8_t *window_ = nullptr;       // the window at A0000h, where the program reads and writes
    std::atomic<int> bank_{0};
    std::atomic<int> refresh_hz_{70};
    std::atomic<uint64_t> status_reads_{0};
    void (*window_moved_)() = nullptr;
    uint32_t line_bytes_ = 0;
    uint32_t display_start_ = 0;
    dac_palette dac_{};
    uint8_t dac_read_index_ = 0;
    uint8_t dac_write_index_ = 0;
    int dac_read_component_ = 0; // 0 red, 1 green, 2 blue
    int dac_write_component_ = 0;
    uint8_t dac_state_ = 0; // what 3C7h reads: 00h after a write index, 03h after a read index
    static constexpr int crtc_register_count = 0x19;
    static constexpr int attribute_register_count = 0x15;
    std::array<uint8_t, crtc_register_count> crtc_{};
    uint8_t crtc_index_ = 0;
    std::array<uint8_t, attribute_register_count> attribute_{};
    uint8_t attribute_index_ = 0; // bits 0-4 the register, bit 5 the palette address source
    // The attribute controller's index/data flip-flop: reading 3DAh sets it back to "index".
    bool attribute_expects_index_ = true;
    // The frame of the last 3DAh read and whether it saw that frame's retrace, so a poller that
    // slept through a whole retrace pulse still sees that retrace once.
    uint64_t last_polled_frame_ = 0;
    uint64_t last_status_read_ = 0; // its clock count
    bool polled_before_ = false;
};

// The machine's one card.
vga_card &vga();

// A bank switch copies the window with AVX2 where the processor has it; with `baseline` set it
// uses plain memcpy, as on a processor without. It exists so that tests run that path too.
void use_baseline_window_exchange(bool baseline);

// Port handlers for the port decoder.
uint8_t vga_port_read(uint16_t port);
void vga_port_write(uint16_t port, uint8_t value);

} // namespace virtual_pc
