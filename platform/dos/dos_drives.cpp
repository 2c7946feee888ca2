// The DOS's drives. C: is a fixed disk kept in a host directory (ZBK_DRIVE_C, by default the
// directory the program started in); A: is a floppy drive with no disk in it, so that every
// attempt to read it meets the critical-error path. A host file named on the program's command
// line is the one file of a drive of its own, D: and on. No other letter exists.
#include "dos_drives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <system_error>

#include "dos_names.h"
#include "machine_parts.h"
#include "runtime.h"

namespace virtual_pc {
namespace {

namespace fs = std::filesystem;

constexpr const char *drive_c_variable = "ZBK_DRIVE_C";
constexpr int bad_setting_exit_code = 2;

struct drive_state {
    bool exists = false;
    bool removable = false;
    bool ready = false;
    fs::path root;                    // canonical host directory
    std::vector<std::string> current; // current directory: host names from the root
    // A drive of one file: the host name of the only entry its root shows, and its DOS name.
    std::string only_file, only_file_dos_name;
};

// Indexed by drive number, counted from 0 for A:, so C: is 2.
std::array<drive_state, drive_count> drives;
int current = drive_c;
critical_error_handler error_handler = nullptr;

// Host files named on the command line, each the one file of a drive from D: on, and the DOS
// names that stand for them in the program's arguments. Filled before any constructor runs,
// so kept in storage that needs none.
constexpr int first_file_drive = 3;
constexpr int most_file_drives = drive_count - first_file_drive;
constexpr size_t dos_path_bytes = sizeof "D:\\12345678.123";
char *file_drive_hosts[most_file_drives]; // canonical host paths, from realpath
char file_drive_names[most_file_drives][dos_path_bytes];
int file_drives = 0;

// An unset or empty variable means the current directory. The root is made canonical because
// link_stays_inside compares it component by component with canonical link targets. A path that
// cannot be resolved or is no directory ends the process.
fs::path read_drive_c_root() {
    const char *setting = std::getenv(drive_c_variable);
    std::error_code error;
    const fs::path root = setting && *setting ? fs::path(setting) : fs::current_path(error);
    const fs::path canonical = fs::canonical(root, error);
    if (error || !fs::is_directory(canonical)) {
        std::fprintf(stderr, "virtual PC: %s is \"%s\"; it must name a host directory\n",
                     drive_c_variable, root.c_str());
        std::exit(bad_setting_exit_code);
    }
    return canonical;
}

// Both slashes separate, and empty names are dropped: "\GAMES//DOOM\" gives GAMES and DOOM. A
// leading slash therefore leaves no trace here, and the caller has to test for it itself.
std::vector<std::string> split_path(const std::string &text) {
    std::vector<std::string> names;
    std::string name;
    for (char c : text) {
        if (c == '\\' || c == '/') {
            if (!name.empty()) names.push_back(name);
            name.clear();
        } else {
            name += c;
        }
    }
    if (!name.empty()) names.push_back(name);
    return names;
}

// The names must be host spellings, as kept in drive_state::current, since they are joined to the
// root unchanged.
fs::path host_of(int drive, const std::vector<std::string> &names) {
    fs::path host = drives[drive].root;
    for (const std::string &name : names) host /= name;
    return host;
}

// A link is shown only when it leads to something inside the drive.
bool link_stays_inside(int drive, const fs::path &link) {
    std::error_code error;
    const fs::path target = fs::canonical(link, error);
    if (error) return false;
    // Comparing whole components keeps a sibling out: with root /srv/c, a target /srv/c/x matches
    // to the root's end, while /srv/cd differs at its last component. A link whose target cannot
    // be resolved has already been refused.
    const fs::path &root = drives[drive].root;
    const auto [root_end, ignored] =
        std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    return root_end == root.end();
}

// The drive of a command-line file, given one already when the same file was named before.
int drive_of_file(const char *host) {
    for (int k = 0; k < file_drives; ++k)
        if (std::strcmp(file_drive_hosts[k], host) == 0) return k;
    if (file_drives == most_file_drives) return -1;
    file_drive_hosts[file_drives] = strdup(host);
    const std::string name = dos_short_name_of(fs::path(host).filename().string());
    std::snprintf(file_drive_names[file_drives], dos_path_bytes, "%c:\\%s",
                  'A' + first_file_drive + file_drives, name.c_str());
    return file_drives++;
}

// The host directory a resolved name's drive stands for, as an open descriptor.
int open_root(const fs::path &root) {
    return ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// The open(2) flags of an fopen mode.
int open_flags_of(const char *mode) {
    const bool both = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
    case 'w':
        return (both ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a':
        return (both ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default:
        return both ? O_RDWR : O_RDONLY;
    }
}

} // namespace

void install_dos_drives() {
    drives = {};
    drives[drive_a] = {true, true, false, {}, {}, {}, {}};
    drives[drive_c] = {true, false, true, read_drive_c_root(), {}, {}, {}};
    for (int k = 0; k < file_drives; ++k) {
        const fs::path host = file_drive_hosts[k];
        const std::string name = std::strchr(file_drive_names[k], '\\') + 1;
        drives[size_t(first_file_drive + k)] = {
            true, false, true, host.parent_path(), {}, host.filename().string(), name};
    }
    current = drive_c;
    error_handler = nullptr;
}

// An argument with a '/' that names a host file is a file the user means the program to open.
void map_command_line_files(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        struct stat status;
        if (!std::strchr(argv[i], '/') || ::stat(argv[i], &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        char *host = realpath(argv[i], nullptr);
        if (!host) continue;
        const int k = drive_of_file(host);
        std::free(host);
        if (k >= 0) argv[i] = file_drive_names[k];
    }
}

namespace {

// The C library calls what .init_array holds with the program's arguments, before main.
[[gnu::used,
  gnu::section(".init_array")]] void (*map_command_line)(int, char **) = map_command_line_files;

} // namespace

bool drive_exists(int drive) {
    return drive >= 0 && drive < drive_count && drives[drive].exists;
}

bool drive_removable(int drive) {
    return drive_exists(drive) && drives[drive].removable;
}

int current_drive() {
    return current;
}

// A drive that does not exist is ignored and the current one stays.
void set_current_drive(int drive) {
    if (drive_exists(drive)) current = drive;
}

// Returns 0 when the drive can be used. Each call on an empty drive runs the handler, or prints
// the message if none is set.
uint16_t check_drive_ready(int drive) {
    if (!drive_exists(drive)) return dos_errors::invalid_drive;
    if (drives[drive].ready) return 0;
    if (error_handler) {
        // Whatever the handler answers, the drive stays empty: the call fails.
        error_handler(dos_errors::drive_not_ready, unsigned(drive));
    } else {
        console_printf("Not ready reading drive %c\n", 'A' + drive);
    }
    return dos_errors::drive_not_ready;
}

// The result has no drive letter and no leading backslash: names games and doom give "GAMES\DOOM".
// The root gives an empty string, as does a drive that does not exist.
std::string current_directory(int drive) {
    if (!drive_exists(drive)) return "";
    std::string text;
    for (const std::string &name : drives[drive].current)
        text += (text.empty() ? "" : "\\") + dos_upper_case(name);
    return text;
}

// The number is not checked here, so it must be a valid index.
fs::path drive_root(int drive) {
    return drives[drive].root;
}

std::vector<host_entry> dos_entries_of(int drive, const fs::path &directory) {
    const drive_state &state = drives[drive];
    if (!state.only_file.empty()) {
        const fs::path file = state.root / state.only_file;
        std::error_code error;
        if (directory != state.root || !fs::exists(file, error)) return {};
        return {{state.only_file_dos_name, file}};
    }
    // Only links need following: everything else in a directory of the drive is inside it.
    struct listed {
        fs::path host;
        bool link;
    };
    std::vector<listed> hosts;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code ignored;
        hosts.push_back({it->path(), it->is_symlink(ignored)});
    }
    std::sort(hosts.begin(), hosts.end(),
              [](const listed &a, const listed &b) { return a.host < b.host; });
    std::vector<host_entry> entries;
    std::set<std::string> seen;
    for (const listed &host : hosts) {
        const auto name = dos_name_of(host.host.filename().string());
        if (!name || seen.count(*name)) continue;
        if (host.link && !link_stays_inside(drive, host.host)) continue;
        seen.insert(*name);
        entries.push_back({*name, host.host});
    }
    std::sort(entries.begin(), entries.end(),
              [](const host_entry &a, const host_entry &b) { return a.dos_name < b.dos_name; });
    return entries;
}

dos_resolution resolve_dos_path(const std::string &path, bool last_may_be_new) {
    int drive = current;
    std::string rest = path;
    if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        drive = std::toupper(static_cast<unsigned char>(rest[0])) - 'A';
        rest = rest.substr(2);
    }
    if (!drive_exists(drive)) return {std::nullopt, dos_errors::invalid_drive};
    if (const uint16_t error = check_drive_ready(drive)) return {std::nullopt, error};
    const bool from_root = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
    std::vector<std::string> names = from_root ? std::vector<std::string>{} : drives[drive].current;
    const std::vector<std::string> steps = split_path(rest);
    for (size_t i = 0; i < steps.size(); ++i) {
        const bool last = i + 1 == steps.size();
        const uint16_t missing = last ? dos_errors::file_not_found : dos_errors::path_not_found;
        if (steps[i] == ".") continue;
        if (steps[i] == "..") {
            if (names.empty()) return {std::nullopt, dos_errors::path_not_found};
            names.pop_back();
            continue;
        }
        const std::string wanted = dos_upper_case(steps[i]);
        const fs::path directory = host_of(drive, names);
        const auto entries = dos_entries_of(drive, directory);
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [&](const host_entry &e) { return e.dos_name == wanted; });
        if (found != entries.end()) {
            names.push_back(found->host.filename().string());
            continue;
        }
        // A drive of one file holds no other.
        const bool may_be_new = last && last_may_be_new && drives[drive].only_file.empty();
        if (!(may_be_new && dos_name_of(steps[i]))) return {std::nullopt, missing};
        names.push_back(steps[i]);
    }
    return {dos_location{drive, names, host_of(drive, names)}, 0};
}

// Stores the names unchecked and leaves the current drive alone; the caller must have made sure
// they lead to a directory.
void set_current_directory(const dos_location &directory) {
    drives[directory.drive].current = directory.names;
}

int open_beneath_drive(const dos_location &file, const char *mode) {
    // The name as the host resolves it, links followed, must lie inside the drive; it is then
    // opened step by step from the drive's directory following no link at all, so that a link
    // put in its way meanwhile fails the open instead of leading out.
    std::error_code error;
    const fs::path &root = drives[file.drive].root;
    const fs::path resolved = fs::weakly_canonical(file.host, error);
    const fs::path inside = resolved.lexically_relative(root);
    if (error || inside.empty() || *inside.begin() == ".." || inside == ".") {
        errno = EACCES;
        return -1;
    }
    int directory = open_root(root);
    for (auto step = inside.begin(); directory >= 0 && std::next(step) != inside.end(); ++step) {
        const int next =
            ::openat(directory, step->c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(directory);
        directory = next;
    }
    if (directory < 0) return -1;
    const int opened = ::openat(directory, inside.filename().c_str(),
                                open_flags_of(mode) | O_NOFOLLOW | O_CLOEXEC, 0666);
    ::close(directory);
    return opened;
}

void set_critical_error_handler(critical_error_handler handler) {
    error_handler = handler;
}

} // namespace virtual_pc
