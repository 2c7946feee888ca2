// The directory search. A search takes a picture of the directory at find-first: the entries
// that match, "." and ".." first in a subdirectory, then the host's entries in name order; each
// find-next hands out the next one that still exists on the host. The area's own bytes hold the
// number of the search.
#include "dos_find.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <map>
#include <vector>

#include "dos_drives.h"
#include "dos_names.h"

namespace virtual_pc {
namespace {

namespace fs = std::filesystem;

constexpr size_t attribute_offset = 21, time_offset = 22, date_offset = 24, size_offset = 26,
                 name_offset = 30, name_bytes = 13;
// Searches nobody finished are forgotten, oldest first, beyond this many.
constexpr size_t most_open_searches = 64;

struct found_entry {
    std::string name;
    fs::path host; // empty for "." and ".."
};

struct search {
    std::vector<found_entry> entries;
    size_t next = 0;
    uint16_t attributes = 0;
};

std::map<uint32_t, search> searches;
uint32_t last_search_number = 0;

void put_word(uint8_t *at, uint16_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void put_dword(uint8_t *at, uint32_t value) {
    put_word(at, uint16_t(value));
    put_word(at + 2, uint16_t(value >> 16));
}

// The DOS attribute, time and date of a host entry; false when it is gone or is neither a file
// nor a directory.
struct entry_facts {
    uint8_t attribute = 0;
    uint16_t time = 0, date = 0;
    uint32_t size = 0;
};
bool facts_of(const fs::path &host, entry_facts &facts) {
    struct stat status {};
    if (::stat(host.c_str(), &status) != 0) return false;
    const bool directory = S_ISDIR(status.st_mode);
    if (!directory && !S_ISREG(status.st_mode)) return false;
    facts.attribute = directory ? attribute_directory : attribute_archive;
    if (!(status.st_mode & S_IWUSR)) facts.attribute |= attribute_read_only;
    facts.size =
        directory ? 0 : uint32_t(std::min<uint64_t>(uint64_t(status.st_size), 0xFFFFFFFFu));
    std::tm local{};
    localtime_r(&status.st_mtime, &local);
    const int year = std::clamp(local.tm_year + 1900, 1980, 2107);
    facts.date = uint16_t((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    facts.time = uint16_t(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    return true;
}

void fill_area(uint8_t *area, const std::string &name, const entry_facts &facts) {
    area[attribute_offset] = facts.attribute;
    put_word(area + time_offset, facts.time);
    put_word(area + date_offset, facts.date);
    put_dword(area + size_offset, facts.size);
    std::memset(area + name_offset, 0, name_bytes);
    std::memcpy(area + name_offset, name.data(), std::min(name.size(), name_bytes - 1));
}

// Hands out the search's next entry that still exists and that its attributes let through.
uint16_t hand_out_next(uint32_t number, uint8_t *area) {
    auto found = searches.find(number);
    if (found == searches.end()) return dos_errors::no_more_files;
    search &s = found->second;
    while (s.next < s.entries.size()) {
        const found_entry &entry = s.entries[s.next++];
        entry_facts facts;
        if (entry.host.empty()) {
            facts.attribute = attribute_directory;
        } else if (!facts_of(entry.host, facts)) {
            continue;
        }
        if ((facts.attribute & attribute_directory) && !(s.attributes & attribute_directory))
            continue;
        fill_area(area, entry.name, facts);
        return 0;
    }
    searches.erase(found);
    return dos_errors::no_more_files;
}

} // namespace

uint16_t find_first(const std::string &mask, uint16_t attributes, uint8_t *area) {
    const size_t split = mask.find_last_of("\\/:");
    const std::string directory_part = split == std::string::npos ? "" : mask.substr(0, split + 1);
    const std::string pattern = mask.substr(split == std::string::npos ? 0 : split + 1);
    const dos_resolution directory =
        resolve_dos_path(directory_part.empty() ? "." : directory_part);
    if (!directory.location) return directory.error;
    const dos_location &where = *directory.location;
    if (!fs::is_directory(where.host)) return dos_errors::path_not_found;

    search s;
    s.attributes = attributes;
    if (!where.names.empty())
        for (const char *dots : {".", ".."})
            if (dos_name_matches(dots, pattern)) s.entries.push_back({dots, {}});
    for (host_entry &entry : dos_entries_of(where.drive, where.host))
        if (dos_name_matches(entry.dos_name, pattern))
            s.entries.push_back({entry.dos_name, std::move(entry.host)});

    while (searches.size() >= most_open_searches) searches.erase(searches.begin());
    const uint32_t number = ++last_search_number;
    searches[number] = std::move(s);
    put_dword(area, number);
    return hand_out_next(number, area);
}

uint16_t find_next(uint8_t *area) {
    const uint32_t number =
        uint32_t(area[0] | area[1] << 8 | area[2] << 16 | uint32_t(area[3]) << 24);
    return hand_out_next(number, area);
}

} // namespace virtual_pc
