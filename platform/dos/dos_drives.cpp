// The DOS's drives. C: is a fixed disk kept in a host directory (ZBK_DRIVE_C, by default the
// directory the program started in); A: is a floppy drive with no disk in it, so that every
// attempt to read it meets the critical-error path. No other letter exists.
#include "dos_drives.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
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
};

// Indexed by drive number, counted from 0 for A:, so C: is 2.
std::array<drive_state, drive_count> drives;
int current = drive_c;
critical_error_handler error_handler = nullptr;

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

} // namespace

// Resets every drive, the current directories and the error handler, so a handler must be set
// after this call.
void install_dos_drives() {
    drives = {};
    drives[drive_a] = {true, true, false, {}, {}};
    drives[drive_c] = {true, false, true, read_drive_c_root(), {}};
    current = drive_c;
    error_handler = nullptr;
}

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
    // Only links need following: everything else in a directory of the drive is inside it.
    struct listed {
        fs::path host;
        bool link;
    };
    std::vector<listed> hosts;
    std::error_code error;
    // An error ends the listing quietly: a directory that cannot be opened yields no entries.
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code ignored;
        hosts.push_back({it->path(), it->is_symlink(ignored)});
    }
    // Host order varies, so sorting first makes it predictable which file wins when two share a
    // DOS name.
    std::sort(hosts.begin(), hosts.end(),
              [](const listed &a, const listed &b) { return a.host < b.host; });
    std::vector<host_entry> entries;
    std::set<std::string> seen;
    for (const listed &host : hosts) {
        const auto name = dos_name_of(host.host.filename().string());
        if (!name || seen.count(*name)) continue;
        if (host.link && !link_stays_inside(drive, host.host)) continue;
        // The name is claimed only after the link test, so a link leading outside does not hide a
        // later file with the same DOS name.
        seen.insert(*name);
        entries.push_back({*name, host.host});
    }
    std::sort(entries.begin(), entries.end(),
              [](const host_entry &a, const host_entry &b) { return a.dos_name < b.dos_name; });
    return entries;
}

// Walks the path one step at a time, matching DOS names but collecting the host names behind them.
// With last_may_be_new, success does not tell whether the last name exists.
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
    // Each drive has its own current directory: with C: in GAMES, "C:SAVE" means GAMES\SAVE and
    // "C:\SAVE" starts at the root.
    std::vector<std::string> names = from_root ? std::vector<std::string>{} : drives[drive].current;
    const std::vector<std::string> steps = split_path(rest);
    for (size_t i = 0; i < steps.size(); ++i) {
        const bool last = i + 1 == steps.size();
        // For "A\B", a missing A gives path_not_found and a missing B file_not_found.
        const uint16_t missing = last ? dos_errors::file_not_found : dos_errors::path_not_found;
        if (steps[i] == ".") continue;
        if (steps[i] == "..") {
            // Going above the root is an error, which also keeps the path inside the drive.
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
        // A new name must be last and have a DOS form; it keeps the caller's spelling, as no host
        // name exists to take.
        if (!(last && last_may_be_new && dos_name_of(steps[i]))) return {std::nullopt, missing};
        names.push_back(steps[i]);
    }
    return {dos_location{drive, names, host_of(drive, names)}, 0};
}

// Stores the names unchecked and leaves the current drive alone; the caller must have made sure
// they lead to a directory.
void set_current_directory(const dos_location &directory) {
    drives[directory.drive].current = directory.names;
}

void set_critical_error_handler(critical_error_handler handler) {
    error_handler = handler;
}

} // namespace virtual_pc
