// A host file that closes itself.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace frontend {

struct host_file_closer {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using host_file = std::unique_ptr<std::FILE, host_file_closer>;

inline host_file open_host_file(const std::string &path, const char *mode) {
    return host_file(std::fopen(path.c_str(), mode));
}

} // namespace frontend
