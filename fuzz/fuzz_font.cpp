// Font file reader: any bytes as a .zfn file; a font that loads is drawn and measured in full.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "machine.h"
#include "zbk.h"

namespace {

const std::string input_path = "/tmp/zbk_fuzz_font_" + std::to_string(getpid()) + ".zfn";

void write_input(const uint8_t *data, size_t size) {
    FILE *file = fopen(input_path.c_str(), "wb");
    fwrite(data, 1, size, file);
    fclose(file);
}

const std::string every_code = [] {
    std::string text;
    for (int code = 1; code < 256; ++code) text += char(code);
    return text;
}();

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    virtual_pc::use_virtual_clock();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static block *target = zcreateblock(96, 40);
    write_input(data, size);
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
