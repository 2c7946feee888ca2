#include "speaker_sound.h"

#include "machine.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>

namespace frontend {
namespace {

// The sound library's error handler, with the arguments it is called with.
using sound_library_error_handler = void (*)(const char *file, int line, const char *function,
                                             int error, const char *format, ...);
using set_handler_function = int (*)(sound_library_error_handler);

void ignore_sound_library_error(const char *, int, const char *, int, const char *, ...) {}

// On a host without a sound card, SDL's attempt at the ALSA library makes it print a screenful of
// errors of its own. Its error handler is replaced by one that prints nothing, in the copy of
// the library that SDL loads too; the handle stays open so that the handler stays in place.
void quiet_sound_library() {
    void *library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!library) return;
    if (auto set_handler =
            reinterpret_cast<set_handler_function>(dlsym(library, "snd_lib_error_set_handler")))
        set_handler(ignore_sound_library_error);
}

} // namespace

speaker_sound::speaker_sound() {
    quiet_sound_library();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec wanted{};
        wanted.freq = sample_rate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = 512; // about 12 ms: short tones and sweeps stay in step
        wanted.callback = fill_buffer;
        wanted.userdata = this;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    }
    if (device_ == 0) {
        std::fprintf(stderr, "virtual PC: no sound device, the speaker is silent\n");
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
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
