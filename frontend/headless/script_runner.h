// Runs a parsed input script on the virtual PC, in order, on the calling thread.
#pragma once

#include "front_end_thread.h"
#include "input_script.h"

#include <vector>

namespace frontend {

// Returns true when every command has run, false when the signal was raised first. A wait that
// times out or a file that cannot be written reports "script line N: ..." on stderr and ends the
// program with 3.
bool run_input_script(const std::vector<script_command> &commands, const stop_signal &signal);

// After a script that ended without quit: gives the program the time a wait gets to end by
// itself (a last key may have asked it to), then ends it with a note on stderr and the exit
// code of a wait that timed out, rather than leave it running with nobody to use it.
void end_program_after_script(const stop_signal &signal);

} // namespace frontend
