// Map files (.zmp) written with the toolkit's writer and read back with its reader, shared by the
// builders of the scrolling programs' maps.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "zbk.h"

struct map_content {
    int columns = 0, rows = 0;
    std::vector<int16_t> grid; // columns x rows, top row first
    std::vector<int16_t> table = std::vector<int16_t>(256, 0);
    std::vector<mapobject> objects;

    int16_t &tile(int column, int row) { return grid[size_t(row * columns + column)]; }
    int16_t tile(int column, int row) const { return grid[size_t(row * columns + column)]; }
};

// A map of the size with every cell `tile`.
map_content filled_map(int columns, int rows, int16_t tile);

// Writes the map and requires the toolkit's reader to give back the same size, grid, table and
// objects.
void write_checked_map(const std::filesystem::path &path, const map_content &map);
