// Plays the virtual PC's speaker through the host's sound device. Without a sound device the
// program runs on without sound, after one line on standard error that says so.
#pragma once

#include "square_wave.h"

#include <SDL_audio.h>

namespace frontend {

class speaker_sound {
  public:
    speaker_sound();
    ~speaker_sound();
    speaker_sound(const speaker_sound &) = delete;
    speaker_sound &operator=(const speaker_sound &) = delete;

  private:
    static void fill_buffer(void *self, Uint8 *stream, int length);

    SDL_AudioDeviceID device_ = 0;
    square_wave wave_{sample_rate};
    static constexpr int sample_rate = 44100;
};

} // namespace frontend
