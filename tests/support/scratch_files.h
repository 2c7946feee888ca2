// Files for a test: a directory of its own under the system's temporary directory, removed with
// everything in it when the test ends.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class scratch_directory {
  public:
    scratch_directory()
        : root_(std::filesystem::temp_directory_path() /
                ("zbk_core_" + std::to_string(getpid()) + "_" + std::to_string(next_serial()))) {
        std::filesystem::create_directories(root_);
    }
    // Only the process that made it removes it: a test's forked child that ends through exit()
    // must not take the files from under its parent.
    ~scratch_directory() {
        if (getpid() != owner_) return;
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    scratch_directory(const scratch_directory &) = delete;
    scratch_directory &operator=(const scratch_directory &) = delete;

    std::string path(const std::string &name) const { return (root_ / name).string(); }

    std::string write(const std::string &name, const std::vector<uint8_t> &bytes) const {
        std::ofstream(path(name), std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        return path(name);
    }

    std::vector<uint8_t> read(const std::string &name) const {
        std::ifstream file(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

  private:
    static int next_serial() {
        static int serial = 0;
        return serial++;
    }
    std::filesystem::path root_;
    pid_t owner_ = getpid();
};

// Little-endian byte writers for laying files out field by field.
inline void append_int16(std::vector<uint8_t> &bytes, int value) {
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}
inline void append_int32(std::vector<uint8_t> &bytes, int64_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(value >> shift));
}
