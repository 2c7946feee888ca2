// A map file (.zmp) read byte by byte, independently of the toolkit's reader: its size, grid,
// table and object records, so that tests can say what a program's windows must show.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "headless_run.h"
#include "zbk.h"

struct map_file {
    int magic = 0, columns = 0, rows = 0;
    std::vector<int16_t> grid, table;
    std::vector<mapobject> objects;

    int16_t tile(int column, int row) const { return grid[size_t(row * columns + column)]; }
    bool operator==(const map_file &) const = default;
};

inline bool operator==(const mapobject &a, const mapobject &b) {
    return a.flags == b.flags && a.x == b.x && a.y == b.y && a.image == b.image;
}

// An empty map (no magic) when the file is missing or shorter than its grid and table.
inline map_file read_map_file(const std::filesystem::path &path) {
    const std::string bytes = file_text(path);
    size_t at = 0;
    const auto word = [&] {
        const int16_t value = int16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
        at += 2;
        return value;
    };
    map_file map;
    if (bytes.size() < 6) return map;
    const int magic = uint16_t(word()), columns = word(), rows = word();
    if (bytes.size() < 6 + 2 * size_t(columns * rows + 256) + 2) return map;
    map.magic = magic;
    map.columns = columns;
    map.rows = rows;
    for (int i = 0; i < columns * rows; ++i) map.grid.push_back(word());
    for (int i = 0; i < 256; ++i) map.table.push_back(word());
    const int count = word();
    for (int i = 0; i < count && at + 7 <= bytes.size(); ++i) {
        mapobject object;
        object.flags = uint8_t(bytes[at++]);
        object.x = word();
        object.y = word();
        object.image = word();
        map.objects.push_back(object);
    }
    return map;
}

inline void write_map_file(const std::filesystem::path &path, const map_file &map) {
    std::string bytes;
    const auto word = [&](int value) {
        bytes.push_back(char(value & 0xFF));
        bytes.push_back(char(value >> 8 & 0xFF));
    };
    word(map.magic);
    word(map.columns);
    word(map.rows);
    for (int16_t tile : map.grid) word(tile);
    for (int16_t entry : map.table) word(entry);
    word(int(map.objects.size()));
    for (const mapobject &object : map.objects) {
        bytes.push_back(char(object.flags));
        word(object.x);
        word(object.y);
        word(object.image);
    }
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}
