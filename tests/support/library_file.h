// Builds data library files byte by byte: two spare bytes, the seed, the scrambled password
// field (the password padded with spaces to 15 bytes) and the entries, each a 19-byte record of
// name length, scrambled name field and size, followed by the data. Scrambling adds the values of
// the toolkit's generator restarted from the seed, which is what the reader subtracts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scratch_files.h"
#include "zbk.h"

struct library_entry_bytes {
    std::string name;
    std::vector<uint8_t> data;
};

inline std::vector<uint8_t> scrambled_field(const std::string &plain, size_t length, int32_t seed) {
    std::vector<uint8_t> field(length, 0);
    zlibstate = seed;
    for (size_t i = 0; i < plain.size() && i < length; ++i)
        field[i] = uint8_t(uint8_t(plain[i]) + zlibstep());
    return field;
}

inline std::vector<uint8_t> build_library_file(int32_t seed, const std::string &password,
                                               const std::vector<library_entry_bytes> &entries) {
    std::vector<uint8_t> bytes = {'Z', 'L'};
    append_int32(bytes, seed);
    std::string padded = password;
    padded.resize(15, ' ');
    const std::vector<uint8_t> field = scrambled_field(padded, 15, seed);
    bytes.insert(bytes.end(), field.begin(), field.end());
    for (const library_entry_bytes &entry : entries) {
        bytes.push_back(uint8_t(entry.name.size()));
        const std::vector<uint8_t> name = scrambled_field(entry.name, 14, seed);
        bytes.insert(bytes.end(), name.begin(), name.end());
        append_int32(bytes, int64_t(entry.data.size()));
        bytes.insert(bytes.end(), entry.data.begin(), entry.data.end());
    }
    return bytes;
}
