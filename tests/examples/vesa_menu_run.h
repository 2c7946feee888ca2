// What the end-to-end tests of the VESA mode-menu programs share: the adapter report of the
// virtual card, the script lines that work the menu, and the menu's rows on the text screen.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "headless_run.h"
#include "run_directory.h"

namespace vesa_menu_test {

// The report of the virtual card (VBE 2.0, 4 MiB) up to its memory line.
inline const std::string adapter_identity = "SVGA detected.\n"
                                            "VESA version 200\n"
                                            "VIDEO CARD OEM STRING:\n"
                                            "ZBK Virtual SVGA\n"
                                            "OEM Software revision #100\n"
                                            "OEM Vendor Name: ZBK\n"
                                            "OEM Product Name: Virtual SVGA\n"
                                            "OEM Product Revision: 1.0\n";

// Waits for the menu, moves the highlight `advances` times (one key each), saves the text
// screen as `screen_file` and picks the highlighted mode with Enter.
inline std::string pick_mode(int advances, const std::string &screen_file) {
    std::string script = "wait-text \"advances highlight.\"\n";
    for (int i = 0; i < advances; ++i) script += "type a\n";
    return script + "wait 200\ntext " + screen_file + "\ntype \\n\n";
}

// Rows `first` to `last` (counted from 1) of a saved text screen.
inline std::vector<std::string> screen_rows(const std::string &screen_file, int first, int last) {
    std::istringstream text(file_text(screen_file));
    std::vector<std::string> rows;
    std::string line;
    for (int row = 1; std::getline(text, line) && row <= last; ++row) {
        if (row >= first) rows.push_back(line);
    }
    return rows;
}

// Without a VESA BIOS the program, started with `start` (its key waits), prints `before` and
// the missing-driver message and ends with code 1.
inline void expect_missing_vesa_bios_message(const std::string &program, const std::string &start,
                                             const std::string &before) {
    const run_directory directory(program);
    const program_run run =
        run_headless(std::string(ZBK_BINARY_DIR "/examples/") + program, directory.path(),
                     start + "wait 1000\nquit 5\n", "ZBK_VESA=none");
    EXPECT_EQ(run.exit_code, 1) << run.errors;
    EXPECT_EQ(run.output,
              before + "SVGA support not found. Please check for VESA driver presence.\n");
}

} // namespace vesa_menu_test
