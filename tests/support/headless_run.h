// Runs a built program headless with an input script, as a person at the keyboard would use it,
// and reads back the pictures the script saved: the ground of every end-to-end test.
#pragma once

#include <png.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct program_run {
    int exit_code = -1;
    std::string output; // standard output: the console text
    std::string errors; // standard error: the virtual PC's and the front end's messages
};

inline std::string file_text(const std::filesystem::path &path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs `program` in `directory` with `script` as its input script, after `settings` (variables
// to set or, with env, unset). `arguments` is the program's command line, quoted for the shell.
// The script and the error log are written into the directory. No terminal is attached: the
// program's standard input is empty.
inline program_run run_with_script(const std::filesystem::path &program,
                                   const std::filesystem::path &directory,
                                   const std::string &script, const std::string &settings,
                                   const std::string &arguments = "") {
    const std::filesystem::path script_file = directory / "input.script";
    const std::filesystem::path errors_file = directory / "errors.txt";
    std::ofstream(script_file) << script;
    const std::string command = "cd '" + directory.string() + "' && " + settings + " ZBK_SCRIPT='" +
                                script_file.string() + "' '" + program.string() + "' " + arguments +
                                " </dev/null 2>'" + errors_file.string() + "'";
    program_run run;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> chunk;
    size_t got;
    while ((got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        run.output.append(chunk.data(), got);
    const int status = pclose(pipe);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = file_text(errors_file);
    return run;
}

// Runs `program` headless in `directory` with `script` as its input script. `environment` adds
// settings ("ZBK_MOUSE=none ..."). The program runs at full CPU speed unless `environment` sets
// one, so that what a script waits for does not depend on how fast the host is. `arguments` is
// the program's command line, quoted for the shell.
inline program_run run_headless(const std::filesystem::path &program,
                                const std::filesystem::path &directory, const std::string &script,
                                const std::string &environment = "",
                                const std::string &arguments = "") {
    return run_with_script(program, directory, script,
                           "ZBK_CPU_SPEED=max " + environment + " ZBK_FRONTEND=headless",
                           arguments);
}

// A saved screen: 8-bit RGB, row by row; empty when the file could not be read.
struct screen_picture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    std::array<int, 3> at(int x, int y) const {
        const uint8_t *p = &pixels[3 * (size_t(y) * size_t(width) + size_t(x))];
        return {p[0], p[1], p[2]};
    }
};

inline screen_picture read_picture(const std::filesystem::path &file) {
    screen_picture picture;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.c_str())) return picture;
    png.format = PNG_FORMAT_RGB;
    picture.pixels.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, picture.pixels.data(), 0, nullptr)) {
        picture.width = int(png.width);
        picture.height = int(png.height);
    }
    return picture;
}
