// Writer of data libraries, which the toolkit only reads: a header with the seed and the
// scrambled password, then each member as a record (name length, scrambled name, size) followed
// by its bytes. Names and password are scrambled with the toolkit's own generator (zlibstep). The
// generator writes its libraries with library_file_bytes; tests lay out malformed ones with the
// unchecked pieces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct library_member {
    std::string name; // a DOS file name of 1 to 12 characters; stored upper case
    std::vector<uint8_t> data;
};

// The library file. `password` has at most 15 characters and no space (an empty one lets every
// password in); it is stored upper case, as the check compares it with the given one
// upper-cased. Throws a generation_error for a name or password the format cannot hold.
std::vector<uint8_t> library_file_bytes(const std::string &password, int32_t seed,
                                        const std::vector<library_member> &members);

// The unchecked pieces, stored as given: the 21-byte header with the password padded with
// spaces to its 15-byte field, and one member's record (the name cut or padded with zeros to its
// 14-byte field, its length byte the name's length) followed by its data.
std::vector<uint8_t> library_header_bytes(const std::string &password, int32_t seed);
void append_library_member(std::vector<uint8_t> &bytes, int32_t seed, const library_member &member);
