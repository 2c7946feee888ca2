// What every reader's fuzz target shares: a machine on the virtual clock (no threads), and the
// fuzzer's bytes written to a file of this process, since the readers read files.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "machine.h"
#include "zbk.h"

inline std::string scratch_file(const char *name) {
    return "/tmp/zbk-fuzz-" + std::to_string(getpid()) + "-" + name;
}

inline void write_file(const std::string &path, const uint8_t *data, size_t size) {
    FILE *file = fopen(path.c_str(), "wb");
    fwrite(data, 1, size, file);
    fclose(file);
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    virtual_pc::use_virtual_clock();
    return 0;
}
