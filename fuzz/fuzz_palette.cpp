// Palette files of any content and length: the reader must fill only the palette, every
// component 0-63, and leave the entries a short file does not hold.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "zbk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = scratch_file("input.pal");
    write_file(path, data, size);
    uint8_t colours[768];
    memset(colours, 7, sizeof colours);
    zreadpalfile(path.c_str(), colours);
    const size_t filled = std::min<size_t>(size / 3 * 3, sizeof colours);
    for (size_t i = 0; i < sizeof colours; ++i) {
        const uint8_t expected = i < filled ? std::min<uint8_t>(data[i], 63) : 7;
        if (colours[i] != expected) abort();
    }
    return 0;
}
