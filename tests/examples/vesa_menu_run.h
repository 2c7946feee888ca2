// What the end-to-end tests of the VESA mode-menu programs share: the adapter report of the
// virtual card, the script lines that work the menu, and the menu's rows on the text screen.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "headless_run.h"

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

} // namespace vesa_menu_test
