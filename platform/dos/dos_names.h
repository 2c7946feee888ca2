// DOS file names: the 8.3 form of a host name and the wildcard match of the directory search.
#pragma once

#include <optional>
#include <string>

namespace virtual_pc {

// The upper-case 8.3 name DOS shows for a host name: a base of 1-8 characters and an optional
// extension of 1-3 after one dot, each character a letter, digit or one of DOS's punctuation
// marks. None for a name that has no such form (too long, two dots, spaces, other characters),
// and none for "." and "..".
std::optional<std::string> dos_name_of(const std::string &host_name);

// An 8.3 name for any host name: its own 8.3 form, or else the first six of its base's letters,
// digits and marks with "~1" and the first three of its extension's ("Slow Motion.flc" is
// SLOWMO~1.FLC).
std::string dos_short_name_of(const std::string &host_name);

// The text with its letters in upper case, as DOS shows and compares names.
std::string dos_upper_case(std::string text);

// Whether a DOS name (upper case, 8.3) matches a search mask such as "*.BLK", "*.*" or
// "MAP??.ZMP": the mask's base and extension are each padded to their field, '*' filling the
// rest of its field with '?', and '?' matches any character or the padding. Letters compare
// without case; the mask ends at its first space.
bool dos_name_matches(const std::string &name, const std::string &mask);

} // namespace virtual_pc
