/*
 * Steps a phase through each period, high in its first half and low in its second.
 */
#include "square_wave.h"

#include <algorithm>

namespace frontend {

void square_wave::fill(std::span<int16_t> samples, unsigned frequency) {
    if (frequency == 0 || 2 * frequency >= static_cast<unsigned>(sample_rate_)) {
        std::ranges::fill(samples, int16_t{0});
        return;
    }
    // 441 Hz at 44100 samples a second gives 0.01, or 100 samples a period.
    const double step = static_cast<double>(frequency) / sample_rate_;
    for (int16_t &sample : samples) {
        sample = phase_ < 0.5 ? amplitude : -amplitude;
        phase_ += step;
        if (phase_ >= 1) phase_ -= 1;
    }
}

} // namespace frontend
