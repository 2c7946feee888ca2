// The card's window at A0000h in the banked 640x480 mode: every bank keeps what was written
// through the window when the window moves on, the scan-out and the card's own reads and writes
// of video memory see the live bytes of the bank in the window, a bank switch works while the
// window is write-protected (as the screen pacer leaves it), and a mode set clears the window too;
// on this processor's bank switch copy and on the baseline one.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <array>
#include <cstdint>
#include <vector>

#include "bios_calls.h"
#include "bus.h"
#include "code_paths.h"
#include "devices/vga.h"
#include "machine.h"
#include "runtime.h"

namespace {

constexpr uint32_t bank_bytes = 0x10000;
constexpr int screen_width = 640;

void select_bank(int bank) {
    ASSERT_EQ(call_video_bios(0x4F05, 0, uint16_t(bank)).eax & 0xFFFF, 0x004Fu);
}

// Colour index `colour` at video memory offset `offset`, written through the window.
void put_through_window(uint32_t offset, uint8_t colour) {
    select_bank(int(offset / bank_bytes));
    linear(0xA0000)[offset % bank_bytes] = colour;
}

std::array<uint8_t, 3> shown_at(const virtual_pc::screen_image &image, uint32_t offset) {
    const uint8_t *p = &image.rgb[size_t(offset) * 3];
    return {p[0], p[1], p[2]};
}

// How the scan-out shows colour index `colour` of the palette.
std::array<uint8_t, 3> shown_colour(uint8_t colour) {
    const virtual_pc::dac_colour entry = virtual_pc::vga().palette()[colour];
    auto expand = [](uint8_t level) { return uint8_t(level << 2 | level >> 4); };
    return {expand(entry.red), expand(entry.green), expand(entry.blue)};
}

class video_window : public on_code_paths<> {
  protected:
    void SetUp() override {
        virtual_pc::use_virtual_clock();
        ASSERT_EQ(call_video_bios(0x4F02, 0x101).eax & 0xFFFF, 0x004Fu);
    }
};

// A pixel in each of banks 0-4, the last written after its bank came into the window: the
// scan-out shows them all, the current bank's from the window; the card's reads agree, and a
// write of the card's lands in the window.
TEST_P(video_window, every_bank_shows_what_was_written_through_the_window) {
    const uint32_t offsets[] = {100, bank_bytes + 5, 2 * bank_bytes + 640, 3 * bank_bytes + 9,
                                4 * bank_bytes + 3000};
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < std::size(offsets); ++i)
            put_through_window(offsets[i], uint8_t(i + 1 + round));
    }
    select_bank(2);
    linear(0xA0000)[640 + 1] = 6; // after the switch, without another
    const virtual_pc::screen_image image = virtual_pc::scan_out();
    ASSERT_EQ(image.width, screen_width);
    for (size_t i = 0; i < std::size(offsets); ++i) {
        SCOPED_TRACE(offsets[i]);
        EXPECT_EQ(shown_at(image, offsets[i]), shown_colour(uint8_t(i + 2)));
        uint8_t read = 0;
        virtual_pc::vga().read_video_memory(offsets[i], 1, &read);
        EXPECT_EQ(read, i + 2);
    }
    EXPECT_EQ(shown_at(image, 2 * bank_bytes + 641), shown_colour(6));

    const std::vector<uint8_t> row(screen_width * 2, 5); // across the end of bank 1 into bank 2
    virtual_pc::vga().write_video_memory(2 * bank_bytes - screen_width, row.data(), row.size());
    EXPECT_EQ(linear(0xA0000)[0], 5) << "the window shows the card's write at once";
    select_bank(1);
    EXPECT_EQ(linear(0xA0000)[bank_bytes - 1], 5);
}

// The screen pacer leaves the window read-only between the program's writes: the card still
// switches banks, and what each bank held comes back.
TEST_P(video_window, a_bank_switch_works_while_the_window_is_write_protected) {
    put_through_window(7, 11);
    put_through_window(bank_bytes + 7, 12);
    uint8_t *window = linear(0xA0000);
    ASSERT_EQ(mprotect(window, bank_bytes, PROT_READ), 0);
    std::vector<uint8_t> seen;
    for (int bank : {0, 1, 3, 0}) {
        select_bank(bank);
        seen.push_back(window[7]);
    }
    ASSERT_EQ(mprotect(window, bank_bytes, PROT_READ | PROT_WRITE), 0);
    EXPECT_EQ(seen, (std::vector<uint8_t>{11, 12, 0, 11}));
}

// A mode set clears the bank in the window as well as the rest; one that keeps memory keeps it.
TEST_P(video_window, a_mode_set_clears_the_window_unless_it_keeps_memory) {
    linear(0xA0000)[20] = 9;
    ASSERT_EQ(call_video_bios(0x4F02, 0x8101).eax & 0xFFFF, 0x004Fu);
    EXPECT_EQ(linear(0xA0000)[20], 9);
    ASSERT_EQ(call_video_bios(0x4F02, 0x0101).eax & 0xFFFF, 0x004Fu);
    EXPECT_EQ(linear(0xA0000)[20], 0);
    EXPECT_EQ(shown_at(virtual_pc::scan_out(), 20), shown_colour(0));
}

// Every bank of video memory filled with its own pattern through the window, then visited in
// another order: each comes back whole, through the window and through the card's reads.
TEST_P(video_window, every_bank_comes_back_whole_after_switches) {
    constexpr int banks = int(virtual_pc::video_memory_size / bank_bytes);
    auto pattern = [](int bank, uint32_t at) { return uint8_t(bank * 37 + at * 7 + (at >> 8)); };
    uint8_t *window = linear(0xA0000);
    for (int bank = 0; bank < banks; ++bank) {
        select_bank(bank);
        for (uint32_t at = 0; at < bank_bytes; ++at) window[at] = pattern(bank, at);
    }
    std::vector<uint8_t> expected(bank_bytes), read(bank_bytes);
    for (int step = 0; step < banks; ++step) {
        const int bank = (step * 29 + 5) % banks; // 29 is prime to 64: each bank once
        SCOPED_TRACE(bank);
        for (uint32_t at = 0; at < bank_bytes; ++at) expected[at] = pattern(bank, at);
        virtual_pc::vga().read_video_memory(uint32_t(bank) * bank_bytes, bank_bytes, read.data());
        ASSERT_EQ(read, expected) << "before it came into the window";
        select_bank(bank);
        ASSERT_EQ(std::vector<uint8_t>(window, window + bank_bytes), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(paths, video_window, every_code_path, code_paths_name);

} // namespace
