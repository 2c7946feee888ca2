// Runs a parsed input script on the virtual PC, in order, on the calling thread.
#pragma once

#include "front_end_thread.h"
#include "input_script.h"

#include <vector>

namespace frontend {

// Returns when every command has run or the signal is raised. A wait that times out or a file
// that cannot be written reports "script line N: ..." on stderr and ends the program with 3.
void run_input_script(const std::vector<script_command> &commands, const stop_signal &signal);

} // namespace frontend
