// A program that includes zbk.h may call the standard routines qualified, as std::fopen and
// std::printf: they are the run-time's, exactly as the unqualified names are, so the file opens on
// drive C: by its DOS name and the text goes to the console.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "machine.h"
#include "own_process.h"
#include "scratch_files.h"
#include "zbk.h"

namespace {

int print_through_vprintf(const char *format, ...) {
    va_list args;
    va_start(args, format);
    const int written = std::vprintf(format, args);
    va_end(args);
    return written;
}

TEST(standard_names, qualified_calls_reach_the_dos_files_and_the_console) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    const scratch_directory drive;
    setenv("ZBK_DRIVE_C", drive.path("").c_str(), 1);

    FILE *made = std::fopen("NOTE.TXT", "wb");
    ASSERT_NE(made, nullptr);
    std::fputs("dos", made);
    std::fclose(made);
    EXPECT_EQ(drive.read("NOTE.TXT"), (std::vector<uint8_t>{'d', 'o', 's'}));
    FILE *found = std::fopen("note.txt", "rb");
    EXPECT_NE(found, nullptr) << "found by its DOS name, whatever its case";
    if (found) std::fclose(found);

    std::printf("printf %d\n", 1);
    print_through_vprintf("vprintf %d\n", 2);
    std::puts("puts");
    std::putchar('!');
    EXPECT_NE(virtual_pc::console_transcript().find("printf 1\nvprintf 2\nputs\n!"),
              std::string::npos)
        << virtual_pc::console_transcript();
    EXPECT_EQ(&std::scanf, &console_scanf);
}

} // namespace
