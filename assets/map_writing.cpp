/*
 * Makes maps of one repeated tile, and writes maps to disk with a read-back comparison. The size
 * reaches the writer through the scratch slot's column and row entries, not as arguments, so these
 * are set before the store. The same slot then serves a window without tiles, opened before the
 * fetch, and the fetched copy must match the map in memory.
 */
#include "map_writing.h"

#include <algorithm>
#include <string>

#include "generator_support.h"

namespace {

constexpr int scratch_slot = 48;

bool same_objects(const std::vector<mapobject> &a, const std::vector<mapobject> &b) {
    // The form of std::equal with both end iterators also returns false when the lengths differ.
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const mapobject &x, const mapobject &y) {
            return x.flags == y.flags && x.x == y.x && x.y == y.y && x.image == y.image;
        });
}

} // namespace

map_content filled_map(int columns, int rows, int16_t tile) {
    map_content map;
    map.columns = columns;
    map.rows = rows;
    map.grid.assign(size_t(columns * rows), tile);
    return map;
}

void write_checked_map(const std::filesystem::path &path, const map_content &map) {
    const std::string name = path.string();
    // The writer gets bare pointers to grid and table without their lengths, so both sizes are
    // checked first.
    require(map.grid.size() == size_t(map.columns * map.rows) && map.table.size() == 256,
            name + " has a grid or table of the wrong size");
    zslotmapcols[scratch_slot] = int16_t(map.columns);
    zslotmaprows[scratch_slot] = int16_t(map.rows);
    zstoremap(scratch_slot, name.c_str(), map.grid.data(), map.table.data(), map.objects.data(),
              int(map.objects.size()));

    static block *const no_tiles[256] = {};
    zopenwindow(scratch_slot, 0, -1, 1, 1, no_tiles);
    map_content read;
    // A table entry the reader left unset would stay -1 and differ from any other written value.
    read.table.assign(256, -1);
    read.objects.resize(map.objects.size());
    int16_t *grid = zfetchmap(scratch_slot, name.c_str(), read.table.data(), read.objects.data(),
                              int(read.objects.size()));
    require(grid != nullptr, "cannot read " + name + " back");
    read.grid.assign(grid, grid + size_t(zslotmapcols[scratch_slot] * zslotmaprows[scratch_slot]));
    const bool same = zslotmapcols[scratch_slot] == map.columns &&
                      zslotmaprows[scratch_slot] == map.rows && read.grid == map.grid &&
                      read.table == map.table && same_objects(read.objects, map.objects);
    zdropmap(grid);
    zclosewindow(scratch_slot);
    require(same, name + " reads back changed");
}
