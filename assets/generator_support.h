// What every part of the data-file generator shares: failing the build with a message, and
// whole files as bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// A generated file that does not come out as it must; the generator reports it and fails.
struct generation_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws a generation_error with the message unless the condition holds.
void require(bool condition, const std::string &message);

std::vector<uint8_t> read_file_bytes(const std::filesystem::path &path);
void write_file_bytes(const std::filesystem::path &path, const std::vector<uint8_t> &bytes);
