// The headless front end: no window. With ZBK_SCRIPT naming an input script it runs that script
// (and then types from the terminal, if one is attached); without one it types what arrives on
// the host's standard input, so that a person can use a program from a terminal. The console text
// reaches the host's standard output from the machine itself.
#include "host_file.h"
#include "input_script.h"
#include "keyboard_typing.h"
#include "machine.h"
#include "script_runner.h"
#include "threaded_front_end.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace frontend {
namespace {

constexpr int bad_script_exit_code = 2;

[[noreturn]] void refuse_script(const std::string &message) {
    std::fprintf(stderr, "%s\n", printable(message).c_str());
    virtual_pc::end_program(bad_script_exit_code);
}

std::string read_script(const std::string &path) {
    const host_file file = open_host_file(path, "rb");
    std::string contents;
    char block[4096];
    if (file)
        while (const size_t count = std::fread(block, 1, sizeof block, file.get()))
            contents.append(block, count);
    if (!file || std::ferror(file.get())) refuse_script("cannot read script " + path);
    return contents;
}

std::vector<script_command> read_and_check_script(const std::string &path) {
    parsed_script script = parse_input_script(read_script(path));
    if (script.error) refuse_script(describe(*script.error));
    return std::move(script.commands);
}

// Waits for input in short slices so that a stop is noticed while the terminal is quiet.
void type_standard_input(const stop_signal &signal) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    char bytes[256];
    while (!signal.raised()) {
        const int ready = poll(&input, 1, 50);
        if (ready < 0 && errno != EINTR) return;
        if (ready <= 0) continue;
        const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
        if (count <= 0) return; // end of input: nothing more is typed
        if (!type_text({bytes, static_cast<size_t>(count)}, signal)) return;
    }
}

// The script is read and every line checked here, at boot, before the program goes on: a bad
// script ends the run before the program has done anything. When the script has run, a person
// at a terminal goes on typing; without one the program is ended.
front_end_body prepare_headless() {
    const char *script = std::getenv("ZBK_SCRIPT");
    if (!script || !*script) return type_standard_input;
    return [commands = read_and_check_script(script)](const stop_signal &signal) {
        if (!run_input_script(commands, signal)) return;
        if (isatty(STDIN_FILENO))
            type_standard_input(signal);
        else
            end_program_after_script(signal);
    };
}

[[maybe_unused]] const bool registered = register_threaded_front_end<prepare_headless>("headless");

} // namespace
} // namespace frontend
