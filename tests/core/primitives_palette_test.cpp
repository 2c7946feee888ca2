/*
 * Checks storing a colour in a palette array and moving ranges of entries between such an array
 * and the VGA DAC. A palette is 768 bytes, three per entry in the order red, green, blue. The
 * helpers talk to the DAC ports directly, so what zpushpalette sends is checked without relying on
 * zpullpalette, which is then tested against a pushed palette.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "canvas.h"

namespace {

// Reads entries of the DAC straight through its ports.
std::array<uint8_t, 3> read_dac(uint8_t index) {
    // The read index is set once; the DAC then hands out red, green and blue in turn from the same
    // data port.
    port_out(0x3C7, index);
    std::array<uint8_t, 3> rgb{};
    for (auto &component : rgb) component = port_in(0x3C9);
    return rgb;
}

void write_dac(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    // The write index goes first, and the three components must follow in this order to complete
    // the entry.
    port_out(0x3C8, index);
    port_out(0x3C9, red);
    port_out(0x3C9, green);
    port_out(0x3C9, blue);
}

// A palette whose every component differs from its neighbours' and stays within 0-63.
void fill_distinct(palette p) {
    // Staying below 64 matters because the DAC keeps six bits per component, so values come back
    // unchanged. The sequence starts 3, 10, 17 and wraps at i = 9, where 66 becomes 2.
    for (int i = 0; i < 768; ++i) p[i] = static_cast<uint8_t>((i * 7 + 3) % 64);
}

std::array<uint8_t, 3> entry(const palette p, int index) {
    return {p[3 * index], p[3 * index + 1], p[3 * index + 2]};
}

TEST(zstorergb, limits_components_to_63_and_writes_only_its_entry) {
    virtual_pc::use_virtual_clock();
    palette p;
    // 0x55 is 85, above the limit of 63, so it cannot be mistaken for a component that zstorergb
    // stored.
    std::memset(p, 0x55, sizeof p);
    zstorergb(5, 70, 10, 255, p);
    EXPECT_EQ(entry(p, 5), (std::array<uint8_t, 3>{63, 10, 63}));
    zstorergb(255, 63, 0, 64, p);
    EXPECT_EQ(entry(p, 255), (std::array<uint8_t, 3>{63, 0, 63}));
    EXPECT_EQ(entry(p, 4), (std::array<uint8_t, 3>{0x55, 0x55, 0x55}));
    EXPECT_EQ(entry(p, 6), (std::array<uint8_t, 3>{0x55, 0x55, 0x55}));
}

TEST(zpushpalette, writes_the_whole_palette_to_the_dac) {
    virtual_pc::use_virtual_clock();
    palette p;
    fill_distinct(p);
    zpushpalette(0, 255, p);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(read_dac(static_cast<uint8_t>(i)), entry(p, i)) << i;
}

TEST(zpushpalette, writes_entries_first_to_last_at_their_own_indices) {
    virtual_pc::use_virtual_clock();
    // Entries 9 and 13 border the range 10-12 and show whether the push strays by one at either
    // end.
    write_dac(9, 1, 2, 3);
    write_dac(13, 4, 5, 6);
    palette p;
    fill_distinct(p);
    zpushpalette(10, 12, p);
    EXPECT_EQ(read_dac(9), (std::array<uint8_t, 3>{1, 2, 3}));
    for (int i = 10; i <= 12; ++i) EXPECT_EQ(read_dac(static_cast<uint8_t>(i)), entry(p, i));
    EXPECT_EQ(read_dac(13), (std::array<uint8_t, 3>{4, 5, 6}));
}

TEST(zpushpalette, writes_nothing_when_first_is_past_last) {
    virtual_pc::use_virtual_clock();
    write_dac(9, 1, 2, 3);
    write_dac(10, 4, 5, 6);
    palette p;
    fill_distinct(p);
    // A range with first past last is empty; its ends are not swapped.
    zpushpalette(10, 9, p);
    EXPECT_EQ(read_dac(9), (std::array<uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(read_dac(10), (std::array<uint8_t, 3>{4, 5, 6}));
}

TEST(zpullpalette, reads_entries_first_to_last_into_their_own_places) {
    virtual_pc::use_virtual_clock();
    palette dac;
    fill_distinct(dac);
    zpushpalette(0, 255, dac);
    palette p;
    std::memset(p, 0x77, sizeof p);
    zpullpalette(250, 255, p);
    for (int i = 250; i <= 255; ++i) EXPECT_EQ(entry(p, i), entry(dac, i)) << i;
    EXPECT_EQ(entry(p, 249), (std::array<uint8_t, 3>{0x77, 0x77, 0x77}));
    zpullpalette(0, 255, p);
    // Reading all 256 entries must give back the pushed bytes exactly.
    EXPECT_EQ(std::memcmp(p, dac, sizeof p), 0);
}

} // namespace
