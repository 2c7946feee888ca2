// A key that goes down and up at once (a tool sending both) still reaches a program that polls
// the key table once a frame: it stays down for the minimum hold.
#include <gtest/gtest.h>

#include <string>

#include "headless_run.h"
#include "run_directory.h"

namespace {

TEST(fast_tap, esc_down_and_up_at_once_ends_demo62) {
    const run_directory directory("demo62");
    const program_run run = run_headless(ZBK_BINARY_DIR "/examples/demo62", directory.path(),
                                         "wait-text \"Window Width (2-20):\"\ntype 2\\n\n"
                                         "wait-text \"Window Height (2-12):\"\ntype 2\\n\n"
                                         "wait-mode 13\nwait 500\nhold esc\nrelease esc\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_NE(run.output.find("Average frame rate"), std::string::npos) << run.output;
}

} // namespace
