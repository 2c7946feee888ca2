/*
 * Fills sample buffers from a square_wave and compares them with the expected levels, for a steady
 * tone, for a tone split over two buffers, and for silence.
 */
#include "sdl/square_wave.h"

#include <gtest/gtest.h>

#include <vector>

namespace frontend {
namespace {

constexpr int16_t high = square_wave::amplitude, low = -square_wave::amplitude;

TEST(square_wave, a_tone_is_half_high_half_low_at_its_period) {
    square_wave wave(8000);
    // At 8000 samples a second a 1000 Hz tone has a period of 8 samples, so 16 samples hold two
    // periods.
    std::vector<int16_t> samples(16);
    wave.fill(samples, 1000);
    const std::vector<int16_t> expected = {high, high, high, high, low, low, low, low,
                                           high, high, high, high, low, low, low, low};
    EXPECT_EQ(samples, expected);
}

TEST(square_wave, goes_on_without_a_seam_across_buffers) {
    square_wave whole(8000), pieces(8000);
    // A 600 Hz period is 13 1/3 samples, so the cut after 7 falls inside a period and the wave
    // must carry its position over to the next call.
    std::vector<int16_t> at_once(20), first(7), second(13);
    whole.fill(at_once, 600);
    pieces.fill(first, 600);
    pieces.fill(second, 600);
    first.insert(first.end(), second.begin(), second.end());
    EXPECT_EQ(first, at_once);
}

TEST(square_wave, is_silent_when_off_or_too_high_to_sample) {
    // 4000 is exactly half the sample rate, so the limit itself is already silent.
    for (const unsigned frequency : {0u, 4000u, 1193182u}) {
        SCOPED_TRACE(frequency);
        square_wave wave(8000);
        // The samples start at 1, so fill has to write the zeros itself.
        std::vector<int16_t> samples(8, 1);
        wave.fill(samples, frequency);
        EXPECT_EQ(samples, std::vector<int16_t>(8, 0));
    }
}

} // namespace
} // namespace frontend
