// Runs a piece of a test in a forked child with its standard output captured, for the paths that
// end the program: what the child printed, its exit code and the video mode it left.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "machine.h"

struct child_outcome {
    int exit_code = -1;  // -1 when the child did not exit normally
    std::string output;  // its standard output
    int video_mode = -1; // the video mode when it ended
};

namespace child_process_detail {
inline int mode_fd = -1;
inline void report_mode() {
    const int mode = virtual_pc::video_mode();
    [[maybe_unused]] ssize_t written = write(mode_fd, &mode, sizeof mode);
}
} // namespace child_process_detail

template <class body_function> child_outcome run_in_child(body_function body) {
    std::fflush(stdout);
    char output_path[] = "/tmp/zbk_child_output_XXXXXX";
    const int output_fd = mkstemp(output_path);
    int mode_pipe[2];
    child_outcome outcome;
    if (output_fd < 0 || pipe(mode_pipe) != 0) return outcome;
    const pid_t child = fork();
    if (child == 0) {
        dup2(output_fd, STDOUT_FILENO);
        child_process_detail::mode_fd = mode_pipe[1];
        std::atexit(child_process_detail::report_mode);
        body();
        std::exit(0);
    }
    close(mode_pipe[1]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
    int mode = -1;
    if (read(mode_pipe[0], &mode, sizeof mode) == sizeof mode) outcome.video_mode = mode;
    close(mode_pipe[0]);
    std::ifstream captured(output_path, std::ios::binary);
    outcome.output.assign(std::istreambuf_iterator<char>(captured), {});
    close(output_fd);
    unlink(output_path);
    return outcome;
}
