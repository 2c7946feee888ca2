// BMP files of any content (see fuzz_picture.h).
#include "fuzz_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    return fuzz_picture_reader(data, size, zfetchbmp, zstorebmp, "bmp");
}
