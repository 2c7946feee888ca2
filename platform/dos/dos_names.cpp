// DOS file names: 8.3 forms of host names and the search mask match.
#include "dos_names.h"

#include <cctype>
#include <cstring>

namespace virtual_pc {
namespace {

constexpr size_t base_length = 8, extension_length = 3;

bool allowed_character(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Refused before isalnum, whose answer for these bytes depends on the locale; names with UTF-8
    // letters therefore have no 8.3 form of their own.
    if (u >= 0x80) return false;
    return std::isalnum(u) || std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

bool valid_part(const std::string &part, size_t longest) {
    // An empty part passes, so dos_name_of tests for emptiness itself.
    if (part.size() > longest) return false;
    for (char c : part)
        if (!allowed_character(c)) return false;
    return true;
}

// The mask's field of `length` characters: '*' becomes '?' up to the end, short parts are
// padded with spaces.
std::string field_of(const std::string &part, size_t length) {
    std::string field;
    for (char c : part) {
        if (field.size() == length) break;
        if (c == '*') {
            field.resize(length, '?');
            break;
        }
        field += char(std::toupper(static_cast<unsigned char>(c)));
    }
    field.resize(length, ' ');
    return field;
}

// Base and extension of a name or mask, split at its last dot.
std::pair<std::string, std::string> split_name(const std::string &text) {
    // With no dot the extension is empty, which field_of turns into three spaces.
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos) return {text, ""};
    return {text.substr(0, dot), text.substr(dot + 1)};
}

} // namespace

std::string dos_upper_case(std::string text) {
    for (char &c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::optional<std::string> dos_name_of(const std::string &host_name) {
    if (host_name.empty() || host_name == "." || host_name == "..") return std::nullopt;
    // Splitting at the first dot leaves a second one in the extension, where it is not an allowed
    // character, so "A.B.C" is refused.
    const size_t dot = host_name.find('.');
    const std::string base = host_name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : host_name.substr(dot + 1);
    if (base.empty() || !valid_part(base, base_length)) return std::nullopt;
    // A dot must be followed by an extension: "NAME" is accepted, "NAME." is not.
    if (dot != std::string::npos && (extension.empty() || !valid_part(extension, extension_length)))
        return std::nullopt;
    return dos_upper_case(host_name);
}

// A name that already fits is only upper-cased. Otherwise disallowed characters are dropped and
// the rest cut: "Long file name.text" becomes "LONGFI~1.TEX". The number is always 1, so different
// host names can give the same result; drive_of_file can accept that because each of its files has
// a drive to itself.
std::string dos_short_name_of(const std::string &host_name) {
    if (const auto name = dos_name_of(host_name)) return *name;
    const size_t dot = host_name.rfind('.');
    auto shown = [](const std::string &part, size_t longest) {
        std::string kept;
        for (char c : part)
            if (kept.size() < longest && allowed_character(c)) kept += c;
        return dos_upper_case(kept);
    };
    // Two of the eight characters are kept back for "~1".
    const std::string base = shown(host_name.substr(0, dot), base_length - 2);
    const std::string extension =
        dot == std::string::npos ? "" : shown(host_name.substr(dot + 1), extension_length);
    return (base.empty() ? "FILE" : base) + "~1" + (extension.empty() ? "" : "." + extension);
}

bool dos_name_matches(const std::string &name, const std::string &mask) {
    // The mask ends at its first space; the name is taken whole.
    const auto [mask_base, mask_extension] = split_name(mask.substr(0, mask.find(' ')));
    const auto [base, extension] = split_name(name);
    auto field_matches = [](const std::string &field, const std::string &pattern) {
        // Both fields have the same length, so `i` stays in range for each. '?' also matches the
        // padding spaces, which is why "*.*" finds names without an extension, while "*" alone has
        // a blank extension field and finds only those.
        for (size_t i = 0; i < pattern.size(); ++i)
            if (pattern[i] != '?' && pattern[i] != field[i]) return false;
        return true;
    };
    return field_matches(field_of(base, base_length), field_of(mask_base, base_length)) &&
           field_matches(field_of(extension, extension_length),
                         field_of(mask_extension, extension_length));
}

} // namespace virtual_pc
