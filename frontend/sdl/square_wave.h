// The PC speaker's sound: a square wave at the tone the timer drives it with.
#pragma once

#include <cstdint>
#include <span>

namespace frontend {

class square_wave {
  public:
    explicit square_wave(int sample_rate) : sample_rate_(sample_rate) {}

    // Fills `samples` with the tone of `frequency` hertz, going on from where the last call
    // stopped so that the wave has no seams. Silence for 0 and for tones too high to sample.
    void fill(std::span<int16_t> samples, unsigned frequency);

    static constexpr int16_t amplitude = 4000;

  private:
    int sample_rate_;
    double phase_ = 0; // in periods, 0 to 1
};

} // namespace frontend
