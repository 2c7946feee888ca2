// Block file reader: any bytes as a .blk file, then the block pasted both ways into a small
// target.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_input.h"
#include "machine.h"
#include "zbk.h"

namespace {

const std::string input_path = scratch_file("input.blk");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static block *target = zcreateblock(64, 48);
    write_file(input_path, data, size);
    block *b = zfetchblock(input_path.c_str());
    if (b) {
        zselecttarget(target);
        zpasteblock(-3, -5, b, 0);
        zpasteblock(40, 30, b, 1);
        zdiscardblock(b);
    }
    return 0;
}
