/*
 * Stores the tone being sounded and, with logging on, prints it only when it differs from the
 * previous one.
 */
#include "speaker.h"

#include <cstdio>

namespace virtual_pc {

void pc_speaker::sound(unsigned hertz) {
    if (hertz_.exchange(hertz, std::memory_order_relaxed) == hertz || !logging_) return;
    if (hertz == 0) {
        std::fprintf(stderr, "speaker: off\n");
    } else {
        std::fprintf(stderr, "speaker: %u Hz\n", hertz);
    }
}

} // namespace virtual_pc
