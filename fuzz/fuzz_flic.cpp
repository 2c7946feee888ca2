// FLI and FLC animations of any content, played from disk into a 320x200 block that is the
// drawing target, then from memory into a smaller block given by its address: every call must
// end with one of the player's statuses, and nothing may be read or written outside the file's
// data and the destination.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "machine.h"
#include "zbk.h"

namespace {

const std::string input_path = scratch_file("input.flc");
constexpr int most_frames = 40;

void play(int playmode) {
    const int opened = zbeginflic(input_path.c_str(), playmode, 1);
    if (opened < 0 || opened > 3) abort();
    const int frames = opened == 0 ? std::min(zflicheader.frames + 2, most_frames) : 0;
    for (int n = 0; n < frames; ++n) {
        const int status = zplayflicframe();
        if (status != 0 && (status < 4 || status > 6)) abort();
    }
    zshowflicchanges();
    zendflic();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static block *target = zcreateblock(320, 200);
    static block *small = zcreateblock(100, 50);
    static const bool screen_ready = (zstartvga(), true);
    (void)screen_ready;
    write_file(input_path, data, size);
    zselecttarget(target);
    zflicdest = ztargetbits;
    play(0);
    zselectscreen();
    zflicdest = reinterpret_cast<uint8_t *>(small);
    play(1);
    return 0;
}
