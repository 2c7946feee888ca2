// Pak files of any content: the reader must neither crash nor touch memory outside the file and
// the block, and a block it accepts must survive a write and a second read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "fuzz_input.h"
#include "machine.h"
#include "zbk.h"

namespace {

constexpr size_t largest_round_trip = size_t(1) << 16; // pixels

void check_round_trip(const block *b) {
    const std::string path = scratch_file("again.pak");
    if (zstorepak(path.c_str(), b) != 0) abort();
    block *again = zfetchpak(path.c_str());
    const size_t pixels = size_t(b->width) * size_t(b->height);
    if (!again || again->width != b->width || again->height != b->height ||
        memcmp(block_pixels(again), block_pixels(b), pixels) != 0) {
        abort();
    }
    zdiscardblock(again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = scratch_file("input.pak");
    write_file(path, data, size);
    block *b = zfetchpak(path.c_str());
    if (!b) return 0;
    // A short file may declare a huge block that its end record leaves 0; writing that out
    // would only measure memory.
    if (size_t(b->width) * size_t(b->height) <= largest_round_trip) check_round_trip(b);
    zdiscardblock(b);
    return 0;
}
