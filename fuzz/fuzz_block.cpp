// Block file reader: any bytes as a .blk file, then the block pasted both ways into a small
// target.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "machine.h"
#include "zbk.h"

namespace {

const std::string input_path = "/tmp/zbk_fuzz_block_" + std::to_string(getpid()) + ".blk";

void write_input(const uint8_t *data, size_t size) {
    FILE *file = fopen(input_path.c_str(), "wb");
    fwrite(data, 1, size, file);
    fclose(file);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    virtual_pc::use_virtual_clock();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static block *target = zcreateblock(64, 48);
    write_input(data, size);
    block *b = zfetchblock(input_path.c_str());
    if (b) {
        zselecttarget(target);
        zpasteblock(-3, -5, b, 0);
        zpasteblock(40, 30, b, 1);
        zdiscardblock(b);
    }
    return 0;
}
