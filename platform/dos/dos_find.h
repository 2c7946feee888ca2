// The DOS directory search (int 21h 4Eh/4Fh) into a disk transfer area laid out as DOS lays it
// out: 21 bytes of its own, the attribute byte, time, date, the 32-bit size and the 13-byte
// name.
#pragma once

#include <cstdint>
#include <string>

namespace virtual_pc {

constexpr uint8_t attribute_read_only = 0x01, attribute_directory = 0x10, attribute_archive = 0x20;

// Gives 0 with the first entry in the area, or the DOS error.
uint16_t find_first(const std::string &mask, uint16_t attributes, uint8_t *area);
// The next entry of the search the area holds; no_more_files at its end.
uint16_t find_next(uint8_t *area);

} // namespace virtual_pc
