/*
 * Lays out a data library in memory. library_file_bytes checks the password and each name,
 * upper-cases them and appends to one byte vector through the two unchecked functions. These
 * scramble the text fields with the toolkit's generator, whose shared state append_scrambled
 * resets for each field, while sizes and data stay plain.
 */
#include "library_writer.h"

#include <iterator>

#include "generator_support.h"
#include "zbk.h"

namespace {

constexpr size_t password_length = 15;
constexpr size_t name_field_length = 14;
constexpr size_t longest_name = 12;
constexpr uint8_t unread_header[2] = {'Z', 'L'};

void append_int32(std::vector<uint8_t> &bytes, uint32_t value) {
    // Lowest byte first: 300 becomes 2C 01 00 00 in hex.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(value >> shift));
}

std::string upper_case(std::string text) {
    for (char &c : text) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return text;
}

// The reader subtracts the generator's values, restarted from the seed for every field, so the
// writer adds them.
void append_scrambled(std::vector<uint8_t> &bytes, const std::string &field, int32_t seed) {
    zlibstate = seed;
    // The sum is cut to 8 bits, so 250 + 10 is stored as 4; subtracting 10 modulo 256 gives 250
    // back.
    for (char c : field) bytes.push_back(uint8_t(uint8_t(c) + zlibstep()));
}

} // namespace

std::vector<uint8_t> library_header_bytes(const std::string &password, int32_t seed) {
    std::vector<uint8_t> bytes(std::begin(unread_header), std::end(unread_header));
    append_int32(bytes, uint32_t(seed));
    std::string field = password;
    field.resize(password_length, ' '); // the stored password ends at its first space
    append_scrambled(bytes, field, seed);
    return bytes;
}

void append_library_member(std::vector<uint8_t> &bytes, int32_t seed,
                           const library_member &member) {
    // The length is taken before the padding; it tells how much of the 14-byte field is the name.
    bytes.push_back(uint8_t(member.name.size()));
    std::string name = member.name;
    name.resize(name_field_length, '\0');
    append_scrambled(bytes, name, seed);
    append_int32(bytes, uint32_t(member.data.size()));
    bytes.insert(bytes.end(), member.data.begin(), member.data.end());
}

std::vector<uint8_t> library_file_bytes(const std::string &password, int32_t seed,
                                        const std::vector<library_member> &members) {
    // These checks come first because the resize in library_header_bytes would silently cut a
    // longer password.
    require(password.size() <= password_length && password.find(' ') == std::string::npos,
            "a library password has more than 15 characters or a space");
    std::vector<uint8_t> bytes = library_header_bytes(upper_case(password), seed);
    for (const library_member &member : members) {
        require(!member.name.empty() && member.name.size() <= longest_name,
                "a library member's name is not 1 to 12 characters: " + member.name);
        append_library_member(bytes, seed, {upper_case(member.name), member.data});
    }
    return bytes;
}
