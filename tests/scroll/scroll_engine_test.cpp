/*
 * Checks tile-map windows end to end: maps are built as bytes, written to scratch files and loaded
 * into a numbered slot, which is then panned, edited or painted with objects, and its buffer is
 * compared with pixels worked out independently here. The slots are global arrays, so the fixture
 * closes windows, drops grids and zeroes positions after each test. The usual order is to open a
 * window over a tile table, fetch its map and then pan, because the pan is what draws. An overlay
 * draws into its parent's buffer, so the parent is panned first. Loads that end the process run in
 * a child.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "code_paths.h"
#include "library_file.h"
#include "machine.h"
#include "scratch_files.h"
#include "zbk.h"

namespace {

// The only magic that loads: 8975 in decimal. The three numbers just below it get an extra message
// about earlier files, and the number above it is refused like any other wrong header.
constexpr int map_magic = 0x230F;

// ---------------------------------------------------------------------------------------------
// Fixtures: maps laid out field by field, tile images made with zcreateblock.

struct map_layout {
    int columns = 0;
    int rows = 0;
    std::vector<int16_t> grid;
    // Parentheses make 256 zero words; braces would make a single word of value 256. The format
    // holds exactly 256 words here, so a table of another length would shift the object count that
    // follows it.
    std::vector<int16_t> table = std::vector<int16_t>(256);
    std::vector<mapobject> objects;
};

// A map whose cell i holds tile 1 + i mod 40, with a table of its own.
map_layout patterned_map(int columns, int rows) {
    map_layout map;
    map.columns = columns;
    map.rows = rows;
    // Numbers run from 1 to 40, so a tile_set of 41 images covers them all and tile 0 stays out of
    // the map unless a test puts it there.
    for (int i = 0; i < columns * rows; ++i) map.grid.push_back(int16_t(1 + i % 40));
    // Values 1000 to 1255 cannot be confused with tile numbers or with the -7 that tests use to
    // mark table words nobody wrote.
    for (int i = 0; i < 256; ++i) map.table[size_t(i)] = int16_t(1000 + i);
    return map;
}

// Writes the seven bytes of a record field by field, one for the flags and two for each of the
// other three, so the file does not depend on how the compiler lays out mapobject.
void append_object(std::vector<uint8_t> &bytes, const mapobject &object) {
    bytes.push_back(object.flags);
    append_int16(bytes, object.x);
    append_int16(bytes, object.y);
    append_int16(bytes, object.image);
}

// The six bytes ahead of the grid, separate from map_bytes so that a size can be written without a
// grid to match it, such as -2 by 3.
std::vector<uint8_t> map_header(int magic, int columns, int rows) {
    std::vector<uint8_t> bytes;
    append_int16(bytes, magic);
    append_int16(bytes, columns);
    append_int16(bytes, rows);
    return bytes;
}

// The file as the format lays it out; the object count is the number of objects unless given.
std::vector<uint8_t> map_bytes(const map_layout &map, int magic = map_magic,
                               std::optional<int> count = std::nullopt) {
    std::vector<uint8_t> bytes = map_header(magic, map.columns, map.rows);
    for (int16_t tile : map.grid) append_int16(bytes, tile);
    for (int16_t word : map.table) append_int16(bytes, word);
    // A given count may disagree with the records that follow: 30000 with two records makes a file
    // that ends early, and -1 makes one whose record must be ignored.
    append_int16(bytes, count.value_or(int(map.objects.size())));
    for (const mapobject &object : map.objects) append_object(bytes, object);
    return bytes;
}

// Works on its own copy, so one whole file can be cut at several lengths. A length beyond the end
// would pad with zeros instead of cutting.
std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t length) {
    bytes.resize(length);
    return bytes;
}

// The header's 6 bytes plus 2 for each cell: a 3 x 2 map has its table at byte 18, its object
// count at 530 and its first object at 532.
size_t table_offset(const map_layout &map) {
    return 6 + 2 * map.grid.size();
}

using tile_pattern = std::function<uint8_t(int tile, int x, int y)>;

// Every pixel differs from its neighbours and from the other tiles, and none is 0.
uint8_t distinct_colour(int tile, int x, int y) {
    // The remainder is 0 to 249, so adding 1 gives 1 to 250, which fits a byte and never means
    // transparent. Tile 2 at (3, 1) gives 1 + (26 + 5 + 3) = 35.
    return uint8_t(1 + (tile * 13 + y * 5 + x) % 250);
}

// Tiles 0..count-1 of one size, released when the set goes.
class tile_set {
  public:
    // The set owns the images it makes. The count must not exceed 256, the length of the array;
    // entries from the count on stay null and stand for tile numbers without an image.
    tile_set(int width, int height, int count, const tile_pattern &pattern = distinct_colour) {
        for (int tile = 0; tile < count; ++tile) {
            block *image = zcreateblock(width, height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    block_pixels(image)[y * width + x] = pattern(tile, x, y);
            images_[size_t(tile)] = image;
        }
    }
    // Walks all 256 entries, so zdiscardblock is given nulls as well. A set local to a test is
    // gone before the fixture's TearDown closes the windows, so closing a window must not need its
    // tile images.
    ~tile_set() {
        for (block *image : images_) zdiscardblock(image);
    }
    // A copy would hold the same pointers, and both destructors would discard the same images.
    tile_set(const tile_set &) = delete;
    tile_set &operator=(const tile_set &) = delete;

    // Lends the array itself, not a copy. An open window keeps looking into it, so the set must
    // live as long as anything is still drawn or read through that window.
    block *const *table() const { return images_.data(); }
    // Takes ownership of the new image and discards the old one, so the old pointer must not be
    // used again or passed back in. Null leaves the number without an image. The change shows
    // through a window that is already open.
    void replace(int tile, block *image) {
        zdiscardblock(images_[size_t(tile)]);
        images_[size_t(tile)] = image;
    }

  private:
    std::array<block *, 256> images_{};
};

block *solid_block(int width, int height, uint8_t colour) {
    block *b = zcreateblock(width, height);
    std::memset(block_pixels(b), colour, size_t(width * height));
    return b;
}

// Copies the whole buffer row by row, so the result stays as it was while later pans redraw. For
// an overlay's slot this is the parent's buffer. The window must be open, since a closed slot has
// a null buffer.
std::vector<uint8_t> window_pixels(int slot) {
    const block *buffer = zslotbuffer[slot];
    return {block_pixels(buffer), block_pixels(buffer) + buffer->width * buffer->height};
}

void fill_window(int slot, uint8_t colour) {
    block *buffer = zslotbuffer[slot];
    std::memset(block_pixels(buffer), colour, size_t(buffer->width * buffer->height));
}

// Rounds toward minus infinity for a positive divisor, where C++ division rounds toward zero. With
// 16, -1 and -16 both give -((16) / 16) or -((31) / 16) = -1, and -17 gives -2. Plain division
// would put -1 in column 0 and make the model expect a tile to the left of the map.
int floor_divide(int value, int divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// What a window of `slot` shows after a pan, worked out pixel by pixel from the map: the tile
// pixel under each world pixel, or the pixel that was there before where no tile covers it (off
// the map, a skipped or missing tile, or colour 0 of a transparent tile).
std::vector<uint8_t> expected_window(int slot, const map_layout &map, block *const *tiles, int skip,
                                     bool transparent, std::vector<uint8_t> pixels) {
    // The slot must have a tile size, as the model divides by it. The pixels come in by value:
    // they are what the buffer held before the pan, and whatever no tile covers is returned
    // unchanged.
    const int width = zslottilewidth[slot], height = zslottileheight[slot];
    const int window_width = zslotbuffer[slot]->width;
    // The slot's last row and column are inclusive. The buffer's own size is tested too because an
    // overlay may be larger than the parent whose buffer it shares.
    for (int y = 0; y <= zslotmaxy[slot] && y < zslotbuffer[slot]->height; ++y) {
        for (int x = 0; x <= zslotmaxx[slot] && x < window_width; ++x) {
            const int world_x = zslotworldx[slot] + x, world_y = zslotworldy[slot] + y;
            const int column = floor_divide(world_x, width), row = floor_divide(world_y, height);
            if (column < 0 || row < 0 || column >= map.columns || row >= map.rows) continue;
            const int tile = map.grid[size_t(row * map.columns + column)];
            // The range is tested before the table is indexed, since a map cell can hold -9 or
            // 300. A skip of -1, used for opaque windows, therefore excludes nothing that the
            // range test does not.
            if (tile == skip || tile < 0 || tile > 255 || !tiles[tile]) continue;
            // Takes away the tile's own origin to get the pixel inside it. With 4 x 3 tiles, world
            // (5, 7) lies in column 1, row 2, so the byte is (7 - 6) x 4 + (5 - 4) = 5.
            const uint8_t colour = block_pixels(
                tiles[tile])[(world_y - row * height) * width + (world_x - column * width)];
            if (!transparent || colour != 0) pixels[size_t(y * window_width + x)] = colour;
        }
    }
    return pixels;
}

// The global target and clip in one value, so that a call can be shown to put all seven back. The
// bits are compared as a pointer: the same target, not the same picture.
struct drawing_state {
    uint8_t *bits;
    int width, height, left, top, right, bottom;
    bool operator==(const drawing_state &) const = default;
};

drawing_state current_drawing_state() {
    return {ztargetbits, ztargetwidth, ztargetheight, zclipleft, zcliptop, zclipright, zclipbottom};
}

// Each test starts on the 320x200 screen; whatever it opened or fetched is released after it.
class scroll_engine : public testing::Test {
  protected:
    void SetUp() override {
        virtual_pc::use_virtual_clock();
        zstartvga();
    }
    // Runs after a failed assertion as well, so it can't assume which windows are open. The
    // library and the hole number are globals too and go back to none and 0. The first pass closes
    // windows of mode 1, the second the rest.
    void TearDown() override {
        zuselibrary(nullptr);
        zsethole(0);
        // Overlays first: they only borrow their parents' buffers.
        for (int pass = 0; pass < 2; ++pass)
            for (int slot = 0; slot < zslotcount; ++slot)
                if (zslotbuffer[slot] && (zslotmode[slot] == 1) == (pass == 0)) zclosewindow(slot);
        // Grids go after the windows that refer to them. A grid shared by two slots was recorded
        // once, by the fetch that made it, so it is dropped once.
        for (int16_t *grid : grids_) zdropmap(grid);
        // Positions are globals that outlive a test. show() pans by nothing, so a position left
        // behind would make the next window start elsewhere on its map.
        for (int slot = 0; slot < zslotcount; ++slot) zslotworldx[slot] = zslotworldy[slot] = 0;
    }

    std::string write(const std::string &name, const std::vector<uint8_t> &bytes) {
        return files_.write(name, bytes);
    }

    // Writes the bytes as the slot's own file, loads them and records the grid for TearDown. A
    // second fetch into the same slot overwrites the file but adds another grid, and both are
    // dropped at the end.
    int16_t *fetch(int slot, const std::vector<uint8_t> &bytes, int16_t *table = nullptr,
                   mapobject *objects = nullptr) {
        // Stand in when the caller does not care about the table or the objects. They die with
        // this call, so nothing may keep pointers to them; the grid is the part that lasts.
        std::vector<int16_t> ignored_table(256);
        std::vector<mapobject> ignored_objects(256);
        const std::string path = write("map" + std::to_string(slot) + ".zmp", bytes);
        int16_t *grid = zfetchmap(slot, path.c_str(), table ? table : ignored_table.data(),
                                  objects ? objects : ignored_objects.data());
        if (grid) grids_.push_back(grid);
        return grid;
    }

    // A mode-0 window over the map, drawn once by a pan by nothing.
    void show(int slot, const map_layout &map, const tile_set &tiles, int columns, int rows) {
        // The window comes before the map because the slot's limits depend on both sizes. A failed
        // assertion in here returns from show() alone, and the calling test goes on.
        zopenwindow(slot, 0, -1, columns, rows, tiles.table());
        ASSERT_NE(fetch(slot, map_bytes(map)), nullptr);
        zpanwindow(slot, 0, 0);
    }

    scratch_directory files_;
    std::vector<int16_t *> grids_;
};

// ---------------------------------------------------------------------------------------------
// Map files

TEST_F(scroll_engine, stored_map_reads_back_with_grid_table_and_objects) {
    // Four images are enough although the map uses numbers up to 15, because nothing is drawn: the
    // tiles only give the window its size.
    const tile_set tiles(16, 16, 4);
    map_layout map = patterned_map(5, 3);
    // Negative positions and a flag in the top bit show that fields survive with their sign and
    // full width. Three objects are loaded, but only two are stored below, so the count decides
    // what is written and not the length of the array.
    map.objects = {{1, 16, 242, 1}, {2, -5, 300, 7}, {0x80, 1000, -1, 50}};
    zopenwindow(0, 0, -1, 2, 2, tiles.table());
    int16_t *grid = fetch(0, map_bytes(map));
    ASSERT_NE(grid, nullptr);

    const std::string path = files_.path("saved.zmp");
    zstoremap(0, path.c_str(), grid, map.table.data(), map.objects.data(), 2);
    EXPECT_EQ(
        files_.read("saved.zmp"),
        map_bytes({map.columns, map.rows, map.grid, map.table, {map.objects[0], map.objects[1]}}));

    zopenwindow(1, 0, -1, 2, 2, tiles.table());
    // The fillers tell what the load wrote: table words must all lose their -7, while the two
    // objects past the stored count must keep their 9s.
    std::vector<int16_t> table(256, -7);
    const mapobject untouched{9, 9, 9, 9};
    std::vector<mapobject> objects(4, untouched);
    int16_t *again = zfetchmap(1, path.c_str(), table.data(), objects.data());
    ASSERT_NE(again, nullptr);
    // This grid came straight from zfetchmap and not from fetch(), so it has to be handed to
    // TearDown by hand.
    grids_.push_back(again);
    EXPECT_EQ(zslotmapcols[1], 5);
    EXPECT_EQ(zslotmaprows[1], 3);
    EXPECT_EQ(std::vector<int16_t>(again, again + 15), map.grid);
    EXPECT_EQ(table, map.table);
    EXPECT_EQ(std::memcmp(objects.data(), map.objects.data(), 2 * sizeof(mapobject)), 0);
    EXPECT_EQ(std::memcmp(&objects[2], &untouched, sizeof untouched), 0);
    EXPECT_EQ(std::memcmp(&objects[3], &untouched, sizeof untouched), 0);
    // 5 x 16 - 2 x 16 + 1 and 3 x 16 - 2 x 16 + 1.
    EXPECT_EQ(zslotlimitx[1], 49);
    EXPECT_EQ(zslotlimity[1], 17);
}

TEST_F(scroll_engine, stored_map_with_no_objects_ends_with_a_zero_count) {
    const tile_set tiles(8, 8, 2);
    const map_layout map = patterned_map(2, 2);
    zopenwindow(0, 0, -1, 1, 1, tiles.table());
    int16_t *grid = fetch(0, map_bytes(map));
    ASSERT_NE(grid, nullptr);
    // The count is written as given, even when negative, and no objects follow it. The object
    // pointer is null, so it must not be read in either case.
    for (int count : {0, -3}) {
        zstoremap(0, files_.path("empty.zmp").c_str(), grid, map.table.data(), nullptr, count);
        std::vector<uint8_t> expected = map_bytes(map);
        // Replaces the last two bytes, the zero count that map_bytes wrote, with the count under
        // test; -3 becomes FD FF.
        expected.resize(expected.size() - 2);
        append_int16(expected, count);
        EXPECT_EQ(files_.read("empty.zmp"), expected) << count;
    }
}

TEST_F(scroll_engine, map_that_ends_early_keeps_what_it_does_not_hold_whole) {
    map_layout map = patterned_map(3, 2);
    map.objects = {{1, 10, 20, 3}, {2, 30, 40, 4}};
    // The count promises 30000 objects but two are there, so even the uncut file ends early. The
    // load must stop at the end of the file and not trust the count.
    const std::vector<uint8_t> whole = map_bytes(map, map_magic, 30000);
    const size_t table_at = table_offset(map), objects_at = table_at + 512 + 2;
    struct ending {
        const char *name;
        size_t length;
        int table_words_read;
        int objects_read;
    };
    // Nine bytes of table hold four whole words and half of a fifth, which must not be stored. In
    // the same way 7 + 3 bytes of objects hold one record and a part of the next.
    const ending endings[] = {
        {"inside the table, on an odd byte", table_at + 9, 4, 0},
        {"before the object count", table_at + 512, 256, 0},
        {"inside the count", table_at + 513, 256, 0},
        {"inside the second object", objects_at + 7 + 3, 256, 1},
        {"after two of 30000 objects", whole.size(), 256, 2},
    };
    for (const ending &end : endings) {
        SCOPED_TRACE(end.name);
        std::vector<int16_t> table(256, -7);
        const mapobject untouched{9, 9, 9, 9};
        std::vector<mapobject> objects(8, untouched);
        ASSERT_NE(fetch(0, cut(whole, end.length), table.data(), objects.data()), nullptr);
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ(table[size_t(i)], i < end.table_words_read ? map.table[size_t(i)] : -7) << i;
        for (int i = 0; i < 8; ++i) {
            const mapobject &expected = i < end.objects_read ? map.objects[size_t(i)] : untouched;
            EXPECT_EQ(std::memcmp(&objects[size_t(i)], &expected, sizeof expected), 0) << i;
        }
    }
}

TEST_F(scroll_engine, negative_object_count_reads_no_objects) {
    map_layout map = patterned_map(2, 2);
    map.objects = {{1, 10, 20, 3}};
    const mapobject untouched{9, 9, 9, 9};
    std::vector<mapobject> objects(2, untouched);
    // The record does follow the count in the file. If -1 were taken as 65535, it would be read
    // and would overwrite the 9s.
    ASSERT_NE(fetch(0, map_bytes(map, map_magic, -1), nullptr, objects.data()), nullptr);
    EXPECT_EQ(std::memcmp(&objects[0], &untouched, sizeof untouched), 0);
}

TEST_F(scroll_engine, objects_past_the_arrays_capacity_are_not_stored) {
    map_layout map = patterned_map(2, 2);
    map.objects = {{1, 10, 20, 3}, {2, 30, 40, 4}, {4, 50, 60, 5}, {8, 70, 80, 6}};
    const std::string path = write("many.zmp", map_bytes(map));
    const mapobject untouched{9, 9, 9, 9};
    std::vector<int16_t> table(256);
    // Below, at and in between: with capacity 2, two of the file's four objects are stored. The
    // fifth element catches a write past the file's own count when the capacity is 4.
    for (int capacity : {0, 2, 4}) {
        SCOPED_TRACE(capacity);
        std::vector<mapobject> objects(5, untouched);
        int16_t *grid = zfetchmap(0, path.c_str(), table.data(), objects.data(), capacity);
        ASSERT_NE(grid, nullptr);
        grids_.push_back(grid);
        for (int i = 0; i < 5; ++i) {
            const mapobject &expected = i < capacity ? map.objects[size_t(i)] : untouched;
            EXPECT_EQ(std::memcmp(&objects[size_t(i)], &expected, sizeof expected), 0) << i;
        }
    }
    // A program that keeps no objects gives no array.
    int16_t *grid = zfetchmap(0, path.c_str(), table.data(), nullptr, 0);
    ASSERT_NE(grid, nullptr);
    grids_.push_back(grid);
}

TEST_F(scroll_engine, missing_map_file_gives_null_and_leaves_the_slot_as_it_was) {
    const tile_set tiles(16, 16, 2);
    zopenwindow(0, 0, -1, 2, 2, tiles.table());
    // The limits checked below come from this map: 4 x 16 - 2 x 16 + 1 = 33 and 3 x 16 - 2 x 16 +
    // 1 = 17. A failed open must come back before the grid, the sizes or the caller's arrays are
    // touched.
    int16_t *grid = fetch(0, map_bytes(patterned_map(4, 3)));
    std::vector<int16_t> table(256, -7);
    std::vector<mapobject> objects(2);
    EXPECT_EQ(zfetchmap(0, files_.path("absent.zmp").c_str(), table.data(), objects.data()),
              nullptr);
    EXPECT_EQ(zslotgrid[0], grid);
    EXPECT_EQ(zslotmapcols[0], 4);
    EXPECT_EQ(zslotmaprows[0], 3);
    EXPECT_EQ(zslotlimitx[0], 33);
    EXPECT_EQ(zslotlimity[0], 17);
    EXPECT_EQ(table, std::vector<int16_t>(256, -7));
}

TEST_F(scroll_engine, map_in_a_library_is_read_only_up_to_its_entry_end) {
    map_layout map = patterned_map(2, 2);
    // The entry is 18 bytes long: 14 up to the table and two table words.
    map.objects = {{1, 10, 20, 3}};
    // The entry is cut inside its table; the entry after it must not be read as the rest.
    const std::vector<uint8_t> entry = cut(map_bytes(map), table_offset(map) + 4);
    // If the read ran on into this entry, table[2] would become 0x5555 and the object's flags
    // 0x55. The lookup below also uses lower case for a name stored in capitals.
    const std::vector<uint8_t> next(600, 0x55);
    zuselibrary(
        write("MAPS.LIB", build_library_file(1234, "", {{"MUN.ZMP", entry}, {"NEXT.BIN", next}}))
            .c_str());
    std::vector<int16_t> table(256, -7);
    std::vector<mapobject> objects(1, mapobject{9, 9, 9, 9});
    int16_t *grid = zfetchmap(0, "mun.zmp", table.data(), objects.data());
    ASSERT_NE(grid, nullptr);
    grids_.push_back(grid);
    EXPECT_EQ(std::vector<int16_t>(grid, grid + 4), map.grid);
    EXPECT_EQ(table[0], map.table[0]);
    EXPECT_EQ(table[1], map.table[1]);
    EXPECT_EQ(table[2], -7);
    EXPECT_EQ(objects[0].flags, 9);
}

struct fatal_case {
    const char *name;
    std::vector<uint8_t> bytes;
    // The whole output expected, line breaks included, since it is compared for equality.
    std::string message;
};

std::vector<fatal_case> fatal_cases() {
    const map_layout map = patterned_map(4, 3);
    const std::string earlier = "This is an earlier ZBK map file (not 5.0). Please use the "
                                "Quillarn to\nconvert it to 5.0 format.\n";
    // 256 x 128 tiles would need 65536 grid bytes, which the 16-bit count gives as 0.
    std::vector<uint8_t> too_many_tiles = map_header(map_magic, 256, 128);
    // The file is complete, with 65536 grid bytes, 512 of table and 2 of count, so it can be
    // refused for its size and not for ending early.
    too_many_tiles.resize(6 + 65536 + 514, 0);
    // The header is printed as a signed 16-bit number, so 0xFFFF shows as -1, and an empty file
    // counts as 0. Four bytes hold the magic and the columns but no rows. The 4 x 3 grid needs 24
    // bytes, so 23 is one short.
    return {
        {"other magic", map_bytes(map, 0x1234), "Invalid map header: 4660\n"},
        {"negative magic", map_bytes(map, 0xFFFF), "Invalid map header: -1\n"},
        {"next version", map_bytes(map, 0x2310), "Invalid map header: 8976\n"},
        {"version 230Ch", map_bytes(map, 0x230C), "Invalid map header: 8972\n" + earlier},
        {"version 230Dh", map_bytes(map, 0x230D), "Invalid map header: 8973\n" + earlier},
        {"version 230Eh", map_bytes(map, 0x230E), "Invalid map header: 8974\n" + earlier},
        {"empty file", {}, "Invalid map header: 0\n"},
        {"size cut off", cut(map_bytes(map), 4), "Read Failed (MAP).\n"},
        {"grid cut off", cut(map_bytes(map), 6 + 23), "Read Failed (MAP).\n"},
        {"negative size", map_header(map_magic, -2, 3), "Read Failed (MAP).\n"},
        {"32768 tiles", too_many_tiles, "Read Failed (MAP).\n"},
    };
}

TEST_F(scroll_engine, malformed_map_prints_its_message_in_text_mode_and_exits_with_1) {
    for (const fatal_case &test : fatal_cases()) {
        SCOPED_TRACE(test.name);
        const std::string path = write("bad.zmp", test.bytes);
        // The load ends the process on these files, so it runs in a child, whose exit code, output
        // and video mode are then examined. The file is written beforehand, in the parent.
        const child_outcome outcome = run_in_child([&] {
            std::vector<int16_t> table(256);
            std::vector<mapobject> objects(16);
            zfetchmap(0, path.c_str(), table.data(), objects.data());
        });
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_EQ(outcome.output, test.message);
        // Mode 3 is 80-column text. SetUp had started graphics, so the mode must be changed before
        // exiting for the message to be readable.
        EXPECT_EQ(outcome.video_mode, 3);
    }
}

TEST_F(scroll_engine, grid_cut_off_at_a_library_entry_end_is_a_failed_read) {
    const map_layout map = patterned_map(4, 3);
    // Ten bytes are the header and two of twelve cells. A whole map follows in the library, so a
    // read that ignored the entry's end would find enough bytes and succeed.
    const std::string library =
        write("MAPS.LIB",
              build_library_file(
                  99, "", {{"BAD.ZMP", cut(map_bytes(map), 10)}, {"NEXT.BIN", map_bytes(map)}}));
    // The library is selected inside the child, which leaves the parent's own selection alone.
    const child_outcome outcome = run_in_child([&] {
        zuselibrary(library.c_str());
        std::vector<int16_t> table(256);
        std::vector<mapobject> objects(16);
        zfetchmap(0, "BAD.ZMP", table.data(), objects.data());
    });
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(outcome.output, "Read Failed (MAP).\n");
}

// ---------------------------------------------------------------------------------------------
// Tiles of a slot's map

TEST_F(scroll_engine, tile_lookup_at_the_map_edges) {
    const tile_set tiles(16, 8, 41);
    const map_layout map = patterned_map(5, 4);
    show(0, map, tiles, 2, 2);
    const int16_t first = map.grid[0];
    const int16_t last_column = map.grid[4], last_row = map.grid[15];
    struct lookup {
        int x, y, tile;
    };
    // The map is 80 x 32 pixels. Division here rounds toward zero, so -1 to -15 across and -1 to
    // -7 down still read the first cell, and only -16 and -8 are off the map. This differs from
    // floor_divide, which the drawing model uses.
    const lookup lookups[] = {
        {0, 0, first},          {79, 0, last_column}, {80, 0, -1}, {-1, 0, first}, {-15, 0, first},
        {-16, 0, -1},           {0, 31, last_row},    {0, 32, -1}, {0, -7, first}, {0, -8, -1},
        {79, 31, map.grid[19]},
    };
    for (const lookup &at : lookups)
        EXPECT_EQ(zreadtile(0, at.x, at.y), at.tile) << at.x << "," << at.y;
}

TEST_F(scroll_engine, tile_written_on_the_map_reads_back_and_off_the_map_changes_nothing) {
    const tile_set tiles(16, 16, 41);
    show(0, patterned_map(3, 3), tiles, 2, 2);
    // 47 / 16 and 33 / 16 are both 2, so this is cell (2, 2), index 8 of the grid. Number 77 has
    // no image in this set; writing a number does not need one.
    zwritetile(0, 47, 33, 77);
    EXPECT_EQ(zreadtile(0, 32, 32), 77);
    EXPECT_EQ(zslotgrid[0][2 * 3 + 2], 77);
    const std::vector<int16_t> before(zslotgrid[0], zslotgrid[0] + 9);
    // The map is 48 x 48 pixels, so 48 is the first position past it. On the other side it takes
    // -16, because -1 still counts as the first cell.
    for (auto [x, y] : {std::pair{48, 0}, {0, 48}, {-16, 0}, {0, -16}, {-300, -300}}) {
        zwritetile(0, x, y, 99);
        EXPECT_EQ(zreadtile(0, x, y), -1);
    }
    EXPECT_EQ(std::vector<int16_t>(zslotgrid[0], zslotgrid[0] + 9), before);
}

TEST_F(scroll_engine, shared_map_is_one_grid_with_limits_of_each_window) {
    const tile_set big(16, 16, 41);
    // One-pixel tiles make pixel positions equal to cell numbers in slot 1, and show that the
    // limits come from each slot's own tile size: 257 and 113 for slot 0, 16 and 6 for slot 1.
    const tile_set small(1, 1, 41);
    show(0, patterned_map(20, 10), big, 4, 3);
    zopenwindow(1, 0, -1, 5, 5, small.table());
    zsharemap(0, 1);
    EXPECT_EQ(zslotgrid[1], zslotgrid[0]);
    EXPECT_EQ(zslotmapcols[1], 20);
    EXPECT_EQ(zslotmaprows[1], 10);
    EXPECT_EQ(zslotlimitx[0], 20 * 16 - 4 * 16 + 1);
    EXPECT_EQ(zslotlimity[0], 10 * 16 - 3 * 16 + 1);
    EXPECT_EQ(zslotlimitx[1], 20 - 5 + 1);
    EXPECT_EQ(zslotlimity[1], 10 - 5 + 1);

    zwritetile(1, 7, 2, 200); // cell (7, 2) in 1-pixel tiles
    EXPECT_EQ(zreadtile(0, 7 * 16, 2 * 16), 200);
    zwritetile(0, 3 * 16, 4 * 16, 201);
    EXPECT_EQ(zreadtile(1, 3, 4), 201);
}

TEST_F(scroll_engine, map_pixel_is_the_tile_image_pixel_under_it) {
    tile_set tiles(4, 3, 41);
    map_layout map = patterned_map(3, 2);
    map.grid[1] = 300; // outside the tile table
    show(0, map, tiles, 1, 1);
    // Cell 2 holds tile 3. Pixel (11, 2) of the map is (3, 2) inside it, byte 2 x 4 + 3 = 11, the
    // last one of the image.
    const uint8_t *tile_of_cell_2 = block_pixels(tiles.table()[map.grid[2]]);
    EXPECT_EQ(zreadmappixel(0, 2 * 4 + 3, 2), tile_of_cell_2[2 * 4 + 3]);
    EXPECT_EQ(zreadmappixel(0, 4 + 1, 1), 0);
    // Off the map, left of it and on a tile with no image there is no colour.
    EXPECT_EQ(zreadmappixel(0, 12, 0), 0);
    // One pixel to the left has no colour, although zreadtile takes the same position as the first
    // cell.
    EXPECT_EQ(zreadmappixel(0, -1, 0), 0);
    EXPECT_EQ(zreadmappixel(0, 0, -1), 0);
    tiles.replace(map.grid[0], nullptr);
    EXPECT_EQ(zreadmappixel(0, 0, 0), 0);
    // A tile image smaller than the tile has no pixel beyond its own.
    tiles.replace(map.grid[3], solid_block(2, 2, 77));
    EXPECT_EQ(zreadmappixel(0, 0, 3 + 0), 77);
    EXPECT_EQ(zreadmappixel(0, 3, 3 + 0), 77); // byte 3 of the 4-pixel image
    EXPECT_EQ(zreadmappixel(0, 0, 3 + 1), 0);  // byte 4: past its pixels
    EXPECT_EQ(zreadmappixel(0, 3, 3 + 2), 0);  // byte 11
}

// ---------------------------------------------------------------------------------------------
// Panning and drawing windows

TEST_F(scroll_engine, pan_is_clamped_to_the_map_and_redraws_what_it_shows) {
    const tile_set tiles(4, 3, 41);
    const map_layout map = patterned_map(10, 8);
    show(0, map, tiles, 3, 2);
    EXPECT_EQ(zslotmaxx[0], 11);
    EXPECT_EQ(zslotmaxy[0], 5);
    struct pan {
        int dx, dy, world_x, world_y;
    };
    // The pans add up, each starting where the last one ended. The map is 40 x 24 pixels and the
    // window 12 x 6, so the limits are 29 and 19 and the furthest position is one less: 28, 18.
    const pan pans[] = {
        {5, 7, 5, 7},         // cells cut on every side
        {1000, 1000, 28, 18}, // the map's last column and row fill the window's last
        {-1, -2, 27, 16},     // unaligned near the far edges
        {-5000, -5000, 0, 0}, //
        {-3, 4, 0, 4},        // each axis on its own
        {0, 0, 0, 4},         // a pan by nothing only redraws
    };
    for (const pan &step : pans) {
        // Repainted before each pan so that a picture left from the last step can't pass for a
        // fresh redraw.
        fill_window(0, 0xEE);
        zpanwindow(0, step.dx, step.dy);
        EXPECT_EQ(zslotworldx[0], step.world_x);
        EXPECT_EQ(zslotworldy[0], step.world_y);
        EXPECT_EQ(window_pixels(0), expected_window(0, map, tiles.table(), -1, false,
                                                    std::vector<uint8_t>(12 * 6, 0xEE)))
            << step.dx << "," << step.dy;
    }
}

TEST_F(scroll_engine, map_as_large_as_its_window_cannot_move) {
    const tile_set tiles(16, 16, 41);
    show(0, patterned_map(4, 3), tiles, 4, 3);
    // The limit is one more than the furthest position, so 1 means the window can stand at 0 and
    // nowhere else.
    EXPECT_EQ(zslotlimitx[0], 1);
    EXPECT_EQ(zslotlimity[0], 1);
    zpanwindow(0, 9, 9);
    EXPECT_EQ(zslotworldx[0], 0);
    EXPECT_EQ(zslotworldy[0], 0);
}

TEST_F(scroll_engine, placed_window_is_pulled_back_within_the_limits_at_the_next_pan) {
    const tile_set tiles(4, 3, 41);
    const map_layout map = patterned_map(10, 8);
    show(0, map, tiles, 3, 2);
    // Takes tiles, not pixels: 9 x 4 = 36 and 2 x 3 = 6. Only x is beyond its furthest position,
    // 28, so the pan below moves x and leaves y.
    zplacewindow(0, 9, 2);
    EXPECT_EQ(zslotworldx[0], 36); // accepted as given
    EXPECT_EQ(zslotworldy[0], 6);
    zpanwindow(0, 0, 0);
    EXPECT_EQ(zslotworldx[0], 28);
    EXPECT_EQ(zslotworldy[0], 6);
    EXPECT_EQ(window_pixels(0),
              expected_window(0, map, tiles.table(), -1, false, std::vector<uint8_t>(12 * 6, 0)));
}

TEST_F(scroll_engine, opaque_window_keeps_its_pixels_where_a_cell_has_no_tile_image) {
    tile_set tiles(4, 3, 41);
    map_layout map = patterned_map(4, 3);
    map.grid[1] = -1;
    map.grid[2] = 300;
    map.grid[4] = -9;
    // Four ways to have no image: a negative number, one past 255, a smaller negative and, here, a
    // valid number whose entry is null.
    map.grid[5] = 40;
    tiles.replace(40, nullptr);
    show(0, map, tiles, 4, 3);
    fill_window(0, 0xEE);
    zpanwindow(0, 0, 0);
    const std::vector<uint8_t> pixels = window_pixels(0);
    EXPECT_EQ(pixels, expected_window(0, map, tiles.table(), -1, false,
                                      std::vector<uint8_t>(16 * 9, 0xEE)));
    for (int x : {4, 8}) EXPECT_EQ(pixels[size_t(x)], 0xEE);          // cells 1 and 2
    for (int x : {0, 4}) EXPECT_EQ(pixels[size_t(3 * 16 + x)], 0xEE); // cells 4 and 5
}

// A table of fewer than 256 entries, with its size given: numbers past it are missing images,
// drawn as nothing and read as colour 0, and nothing behind the table is read (the table is
// exactly as long as its count, so a read past it is one past its memory).
TEST_F(scroll_engine, tile_numbers_past_the_tables_count_have_no_image) {
    const tile_set tiles(4, 3, 41);
    const int count = 30;
    // Borrows pointers that the set still owns, so nothing is discarded through it. Images 0 to 29
    // are inside the count.
    const std::vector<block *> table(tiles.table(), tiles.table() + count);
    map_layout map = patterned_map(4, 3);
    map.grid = {1, 29, 30, 40, 101, 255, 200, 2, 3, 4, 5, 6};
    zopenwindow(0, 0, -1, 4, 3, table.data(), count);
    ASSERT_NE(fetch(0, map_bytes(map)), nullptr);
    fill_window(0, 0xEE);
    zpanwindow(0, 0, 0);
    // The model indexes up to 255, so it gets a copy padded with nulls. Both sides then agree that
    // 30 and above have no image, although the full set does have one for 30 and 40.
    std::vector<block *> known(256);
    std::copy(table.begin(), table.end(), known.begin());
    EXPECT_EQ(window_pixels(0),
              expected_window(0, map, known.data(), -1, false, std::vector<uint8_t>(16 * 9, 0xEE)));
    EXPECT_EQ(window_pixels(0)[size_t(2 * 4)], 0xEE) << "tile 30 is past the table";
    EXPECT_NE(zreadmappixel(0, 4, 0), 0) << "tile 29 is the table's last";
    EXPECT_EQ(zreadmappixel(0, 8, 0), 0);
    EXPECT_EQ(zreadmappixel(0, 8, 3), 0) << "tile 200";
}

// The tile size comes from the first image within the table's count.
TEST_F(scroll_engine, first_tile_image_is_sought_within_the_tables_count) {
    const std::vector<block *> empty(3, nullptr);
    zopenwindow(0, 0, -1, 4, 3, empty.data(), int(empty.size()));
    EXPECT_EQ(zslottilewidth[0], 0);
    EXPECT_EQ(zslottileheight[0], 0);
}

TEST_F(scroll_engine, overlay_shows_its_parent_through_hole_tiles_and_colour_0) {
    const tile_set ground(4, 3, 41);
    // Half of every overlay pixel is colour 0.
    const tile_set layer(4, 3, 41, [](int tile, int x, int y) {
        return (x + y) % 2 ? uint8_t(0) : distinct_colour(tile + 100, x, y);
    });
    map_layout front = patterned_map(6, 5);
    // Cells 0, 3, 6 and so on become tile 0. With hole 0 they are skipped; with hole 8 they are
    // drawn with tile 0's own image, and cell 7, which holds 8, is skipped.
    for (size_t i = 0; i < front.grid.size(); i += 3) front.grid[i] = 0;
    for (int hole : {0, 8}) {
        SCOPED_TRACE(hole);
        zsethole(hole);
        show(0, patterned_map(6, 5), ground, 3, 2);
        zopenwindow(1, 1, 0, 3, 2, layer.table());
        ASSERT_NE(fetch(1, map_bytes(front)), nullptr);
        EXPECT_EQ(zslotbuffer[1], zslotbuffer[0]);
        // The parent is opaque and repaints the shared buffer, so panning it after the overlay
        // would wipe the overlay out. The copy taken between the two pans is what must show
        // through.
        zpanwindow(0, 5, 4);
        const std::vector<uint8_t> parent = window_pixels(0);
        zpanwindow(1, 2, 1);
        EXPECT_EQ(window_pixels(0), expected_window(1, front, layer.table(), hole, true, parent));
        zclosewindow(1);
        zclosewindow(0);
    }
}

TEST_F(scroll_engine, overlay_larger_than_its_parent_is_cut_at_the_parents_buffer) {
    const tile_set ground(4, 3, 41);
    const tile_set layer(8, 6, 41);
    show(0, patterned_map(6, 5), ground, 2, 2);
    // The overlay spans 32 x 24 pixels but the parent's buffer is 8 x 6. Drawing by the overlay's
    // own size would write past the end of that buffer.
    zopenwindow(1, 1, 0, 4, 4, layer.table());
    const map_layout front = patterned_map(8, 8);
    ASSERT_NE(fetch(1, map_bytes(front)), nullptr);
    const std::vector<uint8_t> parent = window_pixels(0);
    zpanwindow(1, 3, 3);
    EXPECT_EQ(window_pixels(0), expected_window(1, front, layer.table(), 0, true, parent));
}

TEST_F(scroll_engine, map_smaller_than_its_window_is_drawn_where_it_lies) {
    const tile_set tiles(4, 3, 41);
    const map_layout map = patterned_map(2, 1);
    show(0, map, tiles, 4, 3);
    // The map is 8 x 3 pixels in a 16 x 9 window, so the limits are below 1 (8 - 16 + 1 = -7
    // across) and the position goes negative. The map then lies away from the window's top-left
    // corner.
    EXPECT_LT(zslotworldx[0], 0);
    EXPECT_LT(zslotworldy[0], 0);
    fill_window(0, 0xEE);
    zpanwindow(0, 0, 0);
    EXPECT_EQ(window_pixels(0), expected_window(0, map, tiles.table(), -1, false,
                                                std::vector<uint8_t>(16 * 9, 0xEE)));
}

TEST_F(scroll_engine, window_size_comes_from_the_first_tile_image) {
    std::array<block *, 256> images{};
    // Entries 0 to 2 are null, so this image sets the size: 4 x 5 = 20 by 3 x 2 = 6 pixels. The 3
    // x 3 image after it has no say.
    images[3] = zcreateblock(5, 2);
    images[4] = zcreateblock(3, 3);
    zopenwindow(0, 0, -1, 4, 3, images.data());
    EXPECT_EQ(zslottilewidth[0], 5);
    EXPECT_EQ(zslottileheight[0], 2);
    EXPECT_EQ(zslotmaxx[0], 19);
    EXPECT_EQ(zslotmaxy[0], 5);
    ASSERT_NE(zslotbuffer[0], nullptr);
    EXPECT_EQ(zslotbuffer[0]->width, 20);
    EXPECT_EQ(zslotbuffer[0]->height, 6);
    EXPECT_EQ(window_pixels(0), std::vector<uint8_t>(20 * 6, 0));
    // Closed here, while the images still exist; they are local to this test and discarded on the
    // next lines.
    zclosewindow(0);
    for (block *image : images) zdiscardblock(image);
}

TEST_F(scroll_engine, window_without_any_tile_image_draws_nothing_and_reads_no_tiles) {
    const std::array<block *, 256> no_images{};
    zopenwindow(0, 0, -1, 3, 2, no_images.data());
    ASSERT_NE(fetch(0, map_bytes(patterned_map(4, 4))), nullptr);
    EXPECT_EQ(zslottilewidth[0], 0);
    // The tile size is 0, so panning, painting and both reads have to return before dividing by
    // it.
    zpanwindow(0, 5, 5);
    const std::vector<mapobject> objects = {{1, 0, 0, 0}};
    zpaintobjects(0, 0, 0, no_images.data(), objects.data());
    EXPECT_EQ(zreadtile(0, 0, 0), -1);
    EXPECT_EQ(zreadmappixel(0, 0, 0), 0);
}

TEST_F(scroll_engine, pan_and_paint_give_back_the_drawing_target_and_clip) {
    const tile_set tiles(4, 3, 41);
    show(0, patterned_map(10, 8), tiles, 3, 2);
    block *other = zcreateblock(30, 20);
    const std::vector<mapobject> objects = {{1, 2, 2, 1}};
    struct target_case {
        const char *name;
        block *target;
        int left, top, right, bottom;
    };
    // A null target selects the screen. The inverted clip has its left past its right, and must
    // come back exactly as given: a restore that swapped or limited the corners would show here.
    const target_case cases[] = {
        {"screen", nullptr, 10, 20, 100, 150},
        {"block", other, 1, 2, 5, 6},
        {"inverted clip", other, 20, 10, 3, 2},
    };
    for (const target_case &test : cases) {
        SCOPED_TRACE(test.name);
        zselecttarget(test.target);
        zchooseclip(test.left, test.top, test.right, test.bottom);
        const drawing_state before = current_drawing_state();
        zpanwindow(0, 3, 3);
        EXPECT_EQ(current_drawing_state(), before);
        zpaintobjects(0, 0, 0, tiles.table(), objects.data());
        EXPECT_EQ(current_drawing_state(), before);
    }
    // The target is still `other`; selecting the screen first keeps the globals from pointing into
    // a discarded block.
    zselectscreen();
    zdiscardblock(other);
}

TEST_F(scroll_engine, closing_releases_owned_buffers_and_selects_the_screen) {
    const tile_set tiles(4, 3, 41);
    // Both orders matter. With the parent closed first, the overlay's slot refers to a buffer that
    // is already released, and closing it must clear the slot without releasing that buffer again.
    for (bool overlay_first : {true, false}) {
        SCOPED_TRACE(overlay_first);
        show(0, patterned_map(6, 5), tiles, 3, 2);
        zopenwindow(1, 1, 0, 3, 2, tiles.table());
        block *other = zcreateblock(30, 20);
        zselecttarget(other);
        zchooseclip(1, 1, 2, 2);
        zclosewindow(overlay_first ? 1 : 0);
        zclosewindow(overlay_first ? 0 : 1);
        EXPECT_EQ(zslotbuffer[0], nullptr);
        EXPECT_EQ(zslotbuffer[1], nullptr);
        // The full 320 x 200 screen at segment A000h, with the clip opened to its edges, even
        // though a different block and a tiny clip were in force when the windows closed.
        EXPECT_EQ(current_drawing_state(),
                  (drawing_state{linear(0xA0000), 320, 200, 0, 0, 319, 199}));
        zdiscardblock(other);
    }
}

// ---------------------------------------------------------------------------------------------
// Objects

// An image whose pixels tell which of them landed where.
block *numbered_image(int width, int height, int first_colour) {
    block *b = zcreateblock(width, height);
    for (int i = 0; i < width * height; ++i) block_pixels(b)[i] = uint8_t(first_colour + i);
    return b;
}

// Has to differ from the colours of all three object images (0, 1, 10 to 15 and 50), or painted()
// would miss some of their pixels.
constexpr uint8_t background = 0xEE;

// The window's pixels that differ from the background, by position.
std::map<std::pair<int, int>, int> painted(int slot) {
    // Keys are (x, y). Being a map, it makes the order of painting irrelevant and prints the
    // pixels that differ when a comparison fails.
    std::map<std::pair<int, int>, int> pixels;
    const block *buffer = zslotbuffer[slot];
    for (int y = 0; y < buffer->height; ++y)
        for (int x = 0; x < buffer->width; ++x)
            if (int colour = block_pixels(buffer)[y * buffer->width + x]; colour != background)
                pixels[{x, y}] = colour;
    return pixels;
}

class scroll_objects : public scroll_engine {
  protected:
    void SetUp() override {
        scroll_engine::SetUp();
        images_[0] = numbered_image(3, 2, 10); // colours 10 11 12 / 13 14 15
        images_[1] = solid_block(2, 2, 50);
        images_[2] = numbered_image(2, 1, 0); // colours 0 1: colour 0 is transparent
        show(0, patterned_map(10, 8), tiles_, 3, 2);
        // Tiles again: 2 x 4 = 8 and 2 x 3 = 6. Both are within the furthest position of 28, 18,
        // so the pan keeps them.
        zplacewindow(0, 2, 2); // world (8, 6); the window is 12 x 6
        zpanwindow(0, 0, 0);
        // Covers the map's picture, so that what differs afterwards was painted by objects.
        fill_window(0, background);
    }
    void TearDown() override {
        for (block *image : images_) zdiscardblock(image);
        scroll_engine::TearDown();
    }
    // Paints one object of image 0 at (dx, dy) from the window's top-left world pixel.
    std::map<std::pair<int, int>, int> paint_one_at(int dx, int dy) {
        fill_window(0, background);
        // Objects lie in world coordinates, so the window's corner is added: (-2, 0) becomes world
        // (6, 6).
        const mapobject object{1, int16_t(8 + dx), int16_t(6 + dy), 0};
        zpaintobjects(0, 0, 0, images_.data(), &object);
        return painted(0);
    }

    const tile_set tiles_{4, 3, 41};
    // Entries 3 to 255 stay null; the tests use number 3 as an object without an image.
    std::array<block *, 256> images_{};
};

TEST_F(scroll_objects, object_is_drawn_only_where_it_reaches_into_the_window) {
    using pixels = std::map<std::pair<int, int>, int>;
    struct placement {
        int dx, dy;
        pixels expected;
    };
    // The last column is 11 and the last row 5. An object starting on either is left out, though
    // one of its columns or rows would fit. At 10 across, two of three columns remain; at -2, only
    // the third does, with colours 12 and 15.
    const placement placements[] = {
        {0,
         0,
         {{{0, 0}, 10}, {{1, 0}, 11}, {{2, 0}, 12}, {{0, 1}, 13}, {{1, 1}, 14}, {{2, 1}, 15}}},
        {11, 0, {}}, // left column on the window's last: not drawn
        {10, 0, {{{10, 0}, 10}, {{11, 0}, 11}, {{10, 1}, 13}, {{11, 1}, 14}}},
        {0, 5, {}}, // top row on the window's last: not drawn
        {0,
         4,
         {{{0, 4}, 10}, {{1, 4}, 11}, {{2, 4}, 12}, {{0, 5}, 13}, {{1, 5}, 14}, {{2, 5}, 15}}},
        {-3, 0, {}},
        {-2, 0, {{{0, 0}, 12}, {{0, 1}, 15}}},
        {0, -2, {}},
        {0, -1, {{{0, 0}, 13}, {{1, 0}, 14}, {{2, 0}, 15}}},
    };
    for (const placement &at : placements)
        EXPECT_EQ(paint_one_at(at.dx, at.dy), at.expected) << at.dx << "," << at.dy;
}

TEST_F(scroll_objects, objects_in_range_are_drawn_in_rising_order_skipping_unused_ones) {
    const std::vector<mapobject> objects = {
        {1, 8, 6, 0},  // under the next one
        {4, 9, 6, 1},  // covers columns 1-2 of the first
        {0, 14, 6, 1}, // unused: never drawn
        {1, 8, 9, 2},  // colour 0 leaves the pixel under it
        {1, 16, 6, 3}, // no image
    };
    // A first index above the last is an empty range and paints nothing.
    zpaintobjects(0, 2, 1, images_.data(), objects.data());
    EXPECT_TRUE(painted(0).empty());
    // The last index is included, so this covers all five. The second object's flags are 4 and it
    // is still drawn: any value but 0 counts as used. The fourth is at row 9 - 6 = 3, where its
    // colour 0 leaves (0, 3) alone.
    zpaintobjects(0, 0, 4, images_.data(), objects.data());
    const std::map<std::pair<int, int>, int> expected = {
        {{0, 0}, 10}, {{1, 0}, 50}, {{2, 0}, 50}, {{0, 1}, 13},
        {{1, 1}, 50}, {{2, 1}, 50}, {{1, 3}, 1},
    };
    EXPECT_EQ(painted(0), expected);
}

TEST_F(scroll_objects, image_numbers_the_table_does_not_hold_are_missing_images) {
    // With a table of two entries, image 2 (which the fixture's larger table holds) and the
    // numbers read as unsigned beyond it are not looked up.
    const std::vector<mapobject> objects = {{1, 8, 6, 2}, {1, 9, 7, -1}, {1, 10, 8, 1}};
    // The last argument is the table's length. The first object's image is outside it, and the
    // second's -1 reads as 65535, so only the third is drawn, at (10 - 8, 8 - 6) = (2, 2).
    zpaintobjects(0, 0, 2, images_.data(), objects.data(), 2);
    std::map<std::pair<int, int>, int> expected;
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x) expected[{x, y}] = 50;
    EXPECT_EQ(painted(0), expected);
    zpaintobjects(0, 0, 0, images_.data(), objects.data(), 3);
    // The window was not refilled, so the expected pixels build on those above. Image 2 now
    // appears at (0, 0): its colour 0 is skipped and its colour 1 lands at (1, 0).
    expected[{1, 0}] = 1;
    EXPECT_EQ(painted(0), expected);
}

TEST_F(scroll_objects, objects_hit_when_their_rectangles_touch_and_their_flags_meet) {
    // A is image 0 (3 x 2) at (100, 50); B is image 1 (2 x 2).
    struct meeting {
        const char *name;
        uint8_t flags_b;
        int x, y, image_b, hit;
    };
    // A covers columns 100 to 102 and rows 50 to 51. An edge right beside it counts as a hit: B at
    // 103 = 100 + 3 does, 104 does not, and on the left 98 + 2 = 100 does. Flags 1 and 3 share a
    // bit, 1 and 2 do not.
    const meeting meetings[] = {
        {"overlapping", 1, 101, 50, 1, 1},
        {"touching right", 1, 103, 50, 1, 1},
        {"one column apart", 1, 104, 50, 1, 0},
        {"touching left", 1, 98, 50, 1, 1},
        {"left, one column apart", 1, 97, 50, 1, 0},
        {"touching below", 1, 100, 52, 1, 1},
        {"below, one row apart", 1, 100, 53, 1, 0},
        {"touching above", 1, 100, 48, 1, 1},
        {"above, one row apart", 1, 100, 47, 1, 0},
        {"flags sharing a bit", 3, 101, 50, 1, 1},
        {"flags sharing no bit", 2, 101, 50, 1, 0},
        {"unused record", 0, 101, 50, 1, 0},
        {"no image", 1, 101, 50, 3, 0},
    };
    const mapobject a{1, 100, 50, 0};
    for (const meeting &test : meetings) {
        const mapobject b{test.flags_b, int16_t(test.x), int16_t(test.y), int16_t(test.image_b)};
        EXPECT_EQ(ztestobjecthit(0, &a, images_.data(), 0, &b, images_.data()), test.hit)
            << test.name;
    }
}

// With the tables' counts, an image number past them (a malformed map's) is a missing image, and
// nothing beyond the tables is read; a number within them still meets.
TEST_F(scroll_objects, hit_test_holds_image_numbers_to_the_tables_counts) {
    const int count = int(images_.size());
    const mapobject a{1, 100, 50, 0};
    const mapobject within{1, 101, 50, 1};
    const mapobject beyond{1, 101, 50, int16_t(-2)}; // image 65534
    EXPECT_EQ(ztestobjecthit(0, &a, images_.data(), 0, &within, images_.data(), count, count), 1);
    EXPECT_EQ(ztestobjecthit(0, &a, images_.data(), 0, &beyond, images_.data(), count, count), 0);
    // The same pair the other way round, because each of the two images is held to its own table's
    // count.
    EXPECT_EQ(ztestobjecthit(0, &beyond, images_.data(), 0, &a, images_.data(), count, count), 0);
}

TEST_F(scroll_objects, near_test_is_strict_around_the_widened_view) {
    // The view is world (8, 6) to (19, 11): zslotmaxx 11, zslotmaxy 5.
    struct point {
        int x, y, margin, near;
    };
    // Near means 8 - margin < x < 19 + margin, and 6 - margin < y < 11 + margin. With margin 100,
    // x = -92 is out and -91 in, while y = 110 is in and 111 out.
    const point points[] = {
        {8, 7, 0, 0},     {9, 7, 0, 1},     {19, 7, 0, 0},    {18, 7, 0, 1},    {9, 6, 0, 0},
        {9, 11, 0, 0},    {9, 10, 0, 1},    {-92, 7, 100, 0}, {-91, 7, 100, 1}, {118, 7, 100, 1},
        {119, 7, 100, 0}, {9, 110, 100, 1}, {9, 111, 100, 0},
    };
    for (const point &at : points)
        EXPECT_EQ(ztestnearwindow(0, at.x, at.y, at.margin), at.near)
            << at.x << "," << at.y << " margin " << at.margin;
    // Window position is world position minus the corner: 20 - 8 = 12 and 0 - 6 = -6. Results
    // outside the window are not limited to it.
    EXPECT_EQ(zconvertx(0, 20), 12);
    EXPECT_EQ(zconverty(0, 0), -6);
}

// ---------------------------------------------------------------------------------------------
// Redraws against the per-pixel model

// On this processor's tile paste paths and on the baseline ones.
class scroll_redraws : public on_code_paths<scroll_engine> {};
INSTANTIATE_TEST_SUITE_P(paths, scroll_redraws, every_code_path, code_paths_name);

TEST_P(scroll_redraws, random_pans_of_windows_and_overlays_match_the_per_pixel_model) {
    // A fixed seed repeats the same trials on every run of one build, so the traced trial number
    // is enough to find a failure again. Other standard libraries may draw other numbers from it.
    std::mt19937 random(192);
    auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        // About half the trials use 16-pixel tiles, and the rest are mostly odd sizes, so both an
        // even block width and the awkward remainders are drawn.
        const int width = between(0, 1) ? 16 : between(3, 20), height = between(2, 17);
        // Half of the overlay's pixels are colour 0; a few tile numbers have no image.
        tile_set ground(width, height, 41);
        // Since 3x is odd when x is, colour 0 falls in a checkerboard, which flips from one tile
        // number to the next.
        tile_set layer(width, height, 41, [](int tile, int x, int y) {
            return (x * 3 + y + tile) % 2 ? uint8_t(0) : distinct_colour(tile + 100, x, y);
        });
        ground.replace(7, nullptr);
        layer.replace(9, nullptr);
        map_layout back = patterned_map(between(1, 30), between(1, 20));
        map_layout front = patterned_map(between(1, 30), between(1, 20));
        // About one cell in ten gets a number from -2 to 300, which takes in negatives, numbers
        // with no image and numbers past the table.
        for (map_layout *map : {&back, &front})
            for (int16_t &cell : map->grid)
                if (between(0, 9) == 0) cell = int16_t(between(-2, 300));
        const int hole = between(0, 12);
        zsethole(hole);
        zopenwindow(0, 0, -1, between(1, 8), between(1, 6), ground.table());
        ASSERT_NE(fetch(0, map_bytes(back)), nullptr);
        zopenwindow(1, 1, 0, between(1, 10), between(1, 8), layer.table());
        ASSERT_NE(fetch(1, map_bytes(front)), nullptr);
        fill_window(0, 0xEE);
        const std::vector<uint8_t> before = window_pixels(0);
        zpanwindow(0, between(-50, 400), between(-50, 300));
        const std::vector<uint8_t> parent = window_pixels(0);
        // An assertion, because the overlay below is judged against this picture and a wrong
        // parent would make its result meaningless.
        ASSERT_EQ(parent, expected_window(0, back, ground.table(), -1, false, before));
        zpanwindow(1, between(-50, 400), between(-50, 300));
        ASSERT_EQ(window_pixels(0), expected_window(1, front, layer.table(), hole, true, parent));
        // Closed in every trial, before the tile sets go at the end of the loop body, so that the
        // slots are free to be opened with other sizes. The grids wait for TearDown.
        zclosewindow(1);
        zclosewindow(0);
    }
}

} // namespace
