// Allegro 4's FLI player on an animation in memory, with no system driver.
#include <errno.h>
#include <stdlib.h>

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>

#include "flic_peers.h"

namespace {

// The player asks for a timer interrupt to pace play_fli; the frames are read one by one here,
// so a timer that never fires stands in for the missing system's.
int timer_ready() {
    return 0;
}
void timer_stopped() {}
int timer_added(void (*)(), long) {
    return 0;
}
void timer_removed(void (*)()) {}
TIMER_DRIVER idle_timer = {AL_ID('I', 'D', 'L', 'E'),
                           "idle",
                           "idle",
                           "idle",
                           timer_ready,
                           timer_stopped,
                           timer_added,
                           timer_removed,
                           nullptr,
                           nullptr,
                           nullptr,
                           nullptr,
                           nullptr};

class allegro_fli : public flic_peer {
  public:
    ~allegro_fli() override { close_fli(); }
    bool next_frame() override {
        const bool decoded = next_fli_frame(1) == FLI_OK;
        reset_fli_variables();
        return decoded;
    }
    uint8_t first_pixel() const override { return fli_bitmap->line[0][0]; }
};

} // namespace

std::unique_ptr<flic_peer> open_allegro_fli(std::vector<uint8_t> &file) {
    static const bool started = [] {
        if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return false;
        timer_driver = &idle_timer;
        return true;
    }();
    if (!started || open_memory_fli(file.data()) != FLI_OK) return nullptr;
    return std::make_unique<allegro_fli>();
}
