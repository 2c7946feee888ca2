// The DOS's drives: which letters exist, where a drive's files live on the host, the current
// drive and each drive's current directory, how a DOS path becomes a host path and how a file
// is opened there. Every host path this gives lies inside the host directory of its drive:
// "..", absolute paths and links never lead out of it. A host file named on the program's
// command line (an argument with a '/') is the one file of a drive of its own, D: and on, and
// the argument the program sees is its DOS name ("D:\ANIM.FLC").
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace virtual_pc {

// DOS error codes that the services return in AX.
namespace dos_errors {
constexpr uint16_t file_not_found = 0x02, path_not_found = 0x03, access_denied = 0x05,
                   invalid_drive = 0x0F, no_more_files = 0x12, drive_not_ready = 0x15;
}

// Drives are numbered 0 = A: to 25 = Z:.
constexpr int drive_count = 26;
constexpr int drive_a = 0, drive_c = 2;

bool drive_exists(int drive);
bool drive_removable(int drive);
int current_drive();
void set_current_drive(int drive); // a drive that does not exist is ignored

// Asks whether the drive can be read. A drive that exists but is not ready is a critical error:
// the program's critical-error handler is asked (without one, DOS's message is printed) and the
// call that asked fails. Gives the DOS error, 0 when the drive is ready.
uint16_t check_drive_ready(int drive);

// The current directory of a drive as DOS shows it: no drive and no leading backslash
// ("" at the root, "SUB\DEEPER").
std::string current_directory(int drive);

// One step of a resolved path: the DOS names from the root and the host directory they lead to.
struct dos_location {
    int drive = 0;
    std::vector<std::string> names; // host names of the steps from the root
    std::filesystem::path host;     // the host file or directory
};

// Resolves a DOS path ("NAME.EXT", "SUB\NAME", "..\X", "\X", "C:X", "C:\SUB\X"; '/' also
// separates) against the current drive and directory, matching every name without case by its
// 8.3 form. With `last_may_be_new`, the last name need not exist (a file to create; its host
// name is then the name as given). Gives the DOS error when a step does not exist, leaves the
// drive's directory, or the drive is not there or not ready.
struct dos_resolution {
    std::optional<dos_location> location;
    uint16_t error = 0;
};
dos_resolution resolve_dos_path(const std::string &path, bool last_may_be_new = false);

// Opens a resolved file with an fopen mode, never through a link that leads out of its drive's
// directory, nor through any link put in its way while it is opened. The descriptor, or -1 with
// errno set.
int open_beneath_drive(const dos_location &file, const char *mode);

// Gives each argument with a '/' that names a host file (relative to where the program was
// started, or from the host's root) a drive of its own and makes the argument its DOS name, so
// that the program reaches that file and no other host file. Runs before main, with the
// program's own arguments; before the machine boots.
void map_command_line_files(int argc, char **argv);

// Makes a resolved directory the current directory of its drive.
void set_current_directory(const dos_location &directory);

// The host directory a drive's root stands for.
std::filesystem::path drive_root(int drive);

// The entries of a host directory that DOS shows: those with an 8.3 name (the first in host
// name order where two differ only in case), in DOS name order, without links that lead out of
// the drive's root or nowhere.
struct host_entry {
    std::string dos_name;
    std::filesystem::path host;
};
std::vector<host_entry> dos_entries_of(int drive, const std::filesystem::path &directory);

// The program's critical-error handler (the run-time's hook); null for DOS's own message.
using critical_error_handler = int (*)(unsigned error, unsigned drive);
void set_critical_error_handler(critical_error_handler handler);

} // namespace virtual_pc
