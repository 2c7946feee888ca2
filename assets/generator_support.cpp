/*
 * Reads and writes whole files for the generator, turning a failure to open or write into a
 * generation_error through require.
 */
#include "generator_support.h"

#include <fstream>
#include <iterator>

void require(bool condition, const std::string &message) {
    if (!condition) throw generation_error(message);
}

std::vector<uint8_t> read_file_bytes(const std::filesystem::path &path) {
    std::ifstream file(path, std::ios::binary);
    require(file.good(), "cannot read " + path.string());
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write_file_bytes(const std::filesystem::path &path, const std::vector<uint8_t> &bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    // Also catches a failed open, since the stream then stays in its failed state through the
    // write.
    require(file.good(), "cannot write " + path.string());
}
