// Data library reader: any bytes as a library file; with an accepted password every entry is
// loaded. Loads that would end the program are skipped: a refused password, and names that a
// lookup cannot find (a scrambled byte that unscrambles below zero keeps a lower-case letter,
// while the lookup upper-cases the name it is given).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "machine.h"
#include "zbk.h"

namespace {

const std::string input_path = scratch_file("input.lib");

bool findable(const char *name) {
    for (const char *c = name; *c; ++c)
        if (*c >= 'a' && *c <= 'z') return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    write_file(input_path, data, size);
    // The first bytes double as a password, so that stored passwords get matched at times.
    std::string password(reinterpret_cast<const char *>(data), size < 6 ? size : 6);
    zgivepassword(password.c_str());
    zuselibrary(input_path.c_str());
    if (zverifypassword(zlibpassword)) {
        for (const libentry *node = zlibentries->next; node; node = node->next) {
            if (findable(node->name)) free(lib2buf(node->name));
        }
    }
    zuselibrary(nullptr);
    return 0;
}
