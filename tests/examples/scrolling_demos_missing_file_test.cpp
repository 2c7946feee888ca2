// The scrolling demos cannot run without their tiles, maps or picture: each names the missing
// file and ends with code 1, back in text mode, instead of scrolling a window over nothing.
#include <gtest/gtest.h>

#include <string>

#include "headless_run.h"
#include "run_directory.h"

namespace {

// The answers are script lines that bring the program past its prompts. In them "\\n" reaches the
// script as backslash and n, the Enter typed after a number, while "\n" ends the script line
// itself.
struct missing_file_case {
    const char *program, *file, *answers;
};

const missing_file_case cases[] = {
    {"demo57", "test2.spr", "wait-text \"Enter your setup:\"\ntype 2\\n\n"},
    {"demo57", "test3.zmp", "wait-text \"Enter your setup:\"\ntype 2\\n\n"},
    {"demo65", "anim.spr", "wait-text \"Press any key to begin.\"\npress space\n"},
    {"demo65", "anim.zmp", "wait-text \"Press any key to begin.\"\npress space\n"},
    {"demo67", "munchmap.spr",
     "wait-text \"Width (2-20):\"\ntype 20\\n\nwait-text \"Height (2-12):\"\ntype 12\\n\n"},
    {"demo67", "mun.zmp",
     "wait-text \"Width (2-20):\"\ntype 20\\n\nwait-text \"Height (2-12):\"\ntype 12\\n\n"},
    {"demo56", "paramapb.zmp", "wait-text \"Press any key to begin\"\npress space\n"},
    {"demo56", "paramapf.zmp", "wait-text \"Press any key to begin\"\npress space\n"},
    {"demo69", "ship.pcx", "wait-text \"Press any key to begin.\"\npress space\n"},
    {"demo69", "paramapf.zmp", "wait-text \"Press any key to begin.\"\npress space\n"},
};

// A fresh run directory is made for each case, so removing one file cannot disturb the cases that
// follow, even those of the same program.
TEST(scrolling_demos, a_missing_data_file_is_named_and_ends_the_program) {
    for (const missing_file_case &missing : cases) {
        const run_directory directory(missing.program);
        std::filesystem::remove(directory.path() / missing.file);
        // A program that carries on without its file is still running after the 3000 ms and meets
        // quit 5, so it cannot be mistaken for one that ended by itself with code 1.
        const std::string script = std::string(missing.answers) + "wait 3000\nquit 5\n";
        const program_run run = run_headless(
            std::string(ZBK_BINARY_DIR "/examples/") + missing.program, directory.path(), script);
        EXPECT_EQ(run.exit_code, 1) << missing.program << " " << missing.file << "\n"
                                    << run.output << run.errors;
        // The full stop and line break are part of the search, so the file name must be printed
        // whole and end the message.
        EXPECT_NE(run.output.find(std::string("Cannot read ") + missing.file + ".\n"),
                  std::string::npos)
            << missing.program << ": " << run.output;
    }
}

} // namespace
