#include "speaker_sound.h"

#include "machine.h"

#include <SDL.h>

namespace frontend {

speaker_sound::speaker_sound() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec wanted{};
    wanted.freq = sample_rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512; // about 12 ms: short tones and sweeps stay in step
    wanted.callback = fill_buffer;
    wanted.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

speaker_sound::~speaker_sound() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

// Runs on SDL's audio thread.
void speaker_sound::fill_buffer(void *self, Uint8 *stream, int length) {
    auto *samples = reinterpret_cast<int16_t *>(stream);
    static_cast<speaker_sound *>(self)->wave_.fill(
        {samples, static_cast<size_t>(length) / sizeof(int16_t)}, virtual_pc::speaker_frequency());
}

} // namespace frontend
