// A headless script that ends without quit: the program may end by itself a little later (the
// last key asked it to), and otherwise is ended with a note rather than left running with
// nobody to use it.
#include <gtest/gtest.h>

#include <string>

#include "headless_run.h"
#include "run_directory.h"
#include "scratch_files.h"

namespace {

const std::string demo62 = ZBK_BINARY_DIR "/examples/demo62";

TEST(script_end, a_program_still_running_when_the_script_ends_is_ended_with_a_note) {
    const scratch_directory files;
    const program_run run =
        run_headless(demo62, files.path(""), "wait-text \"Window Width (2-20):\"\n");
    EXPECT_EQ(run.exit_code, 3) << run.errors;
    EXPECT_EQ(run.errors, "the script ended without quit and the program did not end within "
                          "10000 ms: ending it\n");
}

TEST(script_end, a_program_that_ends_by_itself_after_the_script_keeps_its_exit_code) {
    const run_directory directory("demo62");
    const program_run run = run_headless(demo62, directory.path(),
                                         "wait-text \"Window Width (2-20):\"\ntype 2\\n\n"
                                         "wait-text \"Window Height (2-12):\"\ntype 2\\n\n"
                                         "wait-mode 13\npress esc\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_NE(run.output.find("Average frame rate"), std::string::npos) << run.output;
}

} // namespace
