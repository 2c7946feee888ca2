// Builds data library files for tests with the library writer's unchecked pieces: the password
// and the names are stored as given, so a test can lay out names in lower case or longer than a
// DOS name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library_writer.h"

inline std::vector<uint8_t> build_library_file(int32_t seed, const std::string &password,
                                               const std::vector<library_member> &entries) {
    std::vector<uint8_t> bytes = library_header_bytes(password, seed);
    for (const library_member &entry : entries) append_library_member(bytes, seed, entry);
    return bytes;
}
