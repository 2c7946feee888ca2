// Font file reader: any bytes as a .zfn file; a font that loads is drawn and measured in full.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_input.h"
#include "machine.h"
#include "zbk.h"

namespace {

const std::string input_path = scratch_file("input.zfn");

const std::string every_code = [] {
    std::string text;
    for (int code = 1; code < 256; ++code) text += char(code);
    return text;
}();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static block *target = zcreateblock(96, 40);
    write_file(input_path, data, size);
    font *f = zfetchfont(input_path.c_str());
    if (f) {
        zselecttarget(target);
        zchoosetextmode(2);
        zprinttext(-5, -3, f, every_code.c_str());
        zprinttext(0, 30, f, every_code.c_str());
        zmeasuretextwidth(every_code.c_str(), f);
        zmeasuretextheight(every_code.c_str(), f);
        zdiscardfont(f);
    }
    return 0;
}
