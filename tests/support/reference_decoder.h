// Independent decoders for the picture-file tests: Pillow (through the system's python3) and
// netpbm's converters, run as programs on a file, and the public sample files they are run on.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_files.h"

extern char **environ;

namespace reference {

// The public sample files beside the repository; empty when they are absent.
inline std::string samples_directory(const std::string &format) {
    const std::filesystem::path directory =
        std::filesystem::path(ZBK_SOURCE_DIR) / ".." / "shared" / "samples" / format;
    return std::filesystem::is_directory(directory) ? directory.string() : std::string();
}

inline bool program_exists(const std::string &path) {
    return access(path.c_str(), X_OK) == 0;
}

// Runs the program with its arguments (no shell), its standard output into output_path and its
// standard error discarded; gives its exit code, or -1 when it could not run.
inline int run_program(const std::vector<std::string> &arguments, const std::string &output_path) {
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::vector<uint8_t> file_contents(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline const scratch_directory &output_directory() {
    static const scratch_directory directory;
    return directory;
}

// A picture as Pillow decodes it: its mode ("P", "L", "1", "RGB" ...), one byte per pixel (three
// for RGB: red, green, blue; 0 or 255 for "1"), top row first, and for "P" the palette entries
// it holds (red, green, blue, 0-255).
struct picture {
    std::string mode;
    int width = 0, height = 0;
    std::vector<uint8_t> values;
    std::vector<uint8_t> palette;
};

constexpr char python[] = "/usr/bin/python3";
constexpr char pillow_script[] = R"(
import sys
from PIL import Image
try:
    image = Image.open(sys.argv[1])
    image.load()
except Exception:
    sys.exit(3)
palette = bytes(image.getpalette() or []) if image.mode == 'P' else b''
out = sys.stdout.buffer
out.write(('%s %d %d %d\n' % (image.mode, image.width, image.height, len(palette))).encode())
out.write(image.tobytes() if image.mode != '1' else image.convert('L').tobytes())
out.write(palette)
)";

inline bool pillow_available() {
    static const bool available =
        program_exists(python) &&
        run_program({python, "-c", "import PIL"}, output_directory().path("probe")) == 0;
    return available;
}

// Pillow's picture of the file; nothing when Pillow refuses it.
inline std::optional<picture> pillow_decode(const std::string &path) {
    const std::string output = output_directory().path("pillow.out");
    if (run_program({python, "-c", pillow_script, path}, output) != 0) return std::nullopt;
    const std::vector<uint8_t> bytes = file_contents(output);
    const std::string text(bytes.begin(), bytes.end());
    const size_t line_end = text.find('\n');
    if (line_end == std::string::npos) return std::nullopt;
    std::istringstream line(text.substr(0, line_end));
    picture decoded;
    size_t palette_size = 0;
    line >> decoded.mode >> decoded.width >> decoded.height >> palette_size;
    const size_t pixels = size_t(decoded.width) * size_t(decoded.height);
    const size_t value_size = pixels * (decoded.mode == "RGB" ? 3 : 1);
    if (bytes.size() != line_end + 1 + value_size + palette_size) return std::nullopt;
    const auto values = bytes.begin() + long(line_end + 1);
    decoded.values.assign(values, values + long(value_size));
    decoded.palette.assign(values + long(value_size), bytes.end());
    return decoded;
}

// The picture a netpbm converter (pcxtoppm, bmptopnm) makes of the file, as red, green, blue per
// pixel, top row first; nothing when the converter refuses it.
struct rgb_picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

inline bool netpbm_available(const std::string &converter) {
    return program_exists("/usr/bin/" + converter);
}

inline std::optional<rgb_picture> netpbm_decode(const std::string &converter,
                                                const std::string &path) {
    const std::string output = output_directory().path("netpbm.out");
    if (run_program({"/usr/bin/" + converter, path}, output) != 0) return std::nullopt;
    const std::vector<uint8_t> bytes = file_contents(output);
    // P6 (colour) or P5 (grey), maxval 255, as the converters write 8-bit pictures.
    std::string kind;
    rgb_picture decoded;
    int maxval = 0;
    std::istringstream header(
        std::string(bytes.begin(), bytes.begin() + long(std::min<size_t>(bytes.size(), 64))));
    header >> kind >> decoded.width >> decoded.height >> maxval;
    const size_t start = size_t(header.tellg()) + 1;
    const size_t pixels = size_t(decoded.width) * size_t(decoded.height);
    const size_t channels = kind == "P6" ? 3 : kind == "P5" ? 1 : 0;
    if (channels == 0 || maxval != 255 || bytes.size() != start + pixels * channels) {
        return std::nullopt;
    }
    for (size_t i = 0; i < pixels; ++i) {
        for (size_t c = 0; c < 3; ++c) {
            decoded.rgb.push_back(bytes[start + i * channels + (channels == 3 ? c : 0)]);
        }
    }
    return decoded;
}

} // namespace reference
