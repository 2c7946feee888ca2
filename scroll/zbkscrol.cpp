// The scrolling engine: fifty slots that each join a tile map to a window buffer; map files,
// single tiles, window panning and redrawing, overlays, and objects drawn into windows and
// tested against each other.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zbk.h"
#include "zinternal.h"

ZBK_MODULE(zbkscrol);

block *zslotbuffer[zslotcount];
int16_t *zslotgrid[zslotcount];
block *const *zslottiles[zslotcount];
int16_t zslotmode[zslotcount];
int16_t zslotworldx[zslotcount];
int16_t zslotworldy[zslotcount];
int16_t zslotcols[zslotcount];
int16_t zslotrows[zslotcount];
int16_t zslotmapcols[zslotcount];
int16_t zslotmaprows[zslotcount];
int16_t zslotlimitx[zslotcount];
int16_t zslotlimity[zslotcount];
int16_t zslottilewidth[zslotcount];
int16_t zslottileheight[zslotcount];
int16_t zslotmaxx[zslotcount];
int16_t zslotmaxy[zslotcount];
int32_t holetile = 0;

namespace {

// How many entries each slot's tile table holds: numbers from there on have no image.
int16_t slot_tile_count[zslotcount];

constexpr int16_t map_magic = 0x230F;
// Files of earlier versions of the format, which are not read.
constexpr int16_t oldest_earlier_magic = 0x230C;
constexpr int16_t newest_earlier_magic = 0x230E;
constexpr int table_words = 256;
constexpr int tile_numbers = 256;
// The format stores no byte count for the grid: it is computed from the map size in 16 bits, so
// a map holds fewer than 32768 tiles.
constexpr long most_grid_tiles = 32767;

// The grid's size in bytes as the format counts it: 16 bits, so it wraps at 32768 tiles.
uint16_t grid_bytes(int16_t columns, int16_t rows) {
    return static_cast<uint16_t>(2 * columns * rows);
}

[[noreturn]] void report_bad_header(int16_t magic) {
    const bool earlier = magic >= oldest_earlier_magic && magic <= newest_earlier_magic;
    zfatal(true, "Invalid map header: %i\n%s", magic,
           earlier ? "This is an earlier ZBK map file (not 5.0). Please use the Quillarn to\n"
                     "convert it to 5.0 format.\n"
                   : "");
}

[[noreturn]] void report_read_failed() {
    zfatal(true, "Read Failed (MAP).\n");
}

// The magic and the map size. A file too short for its magic has a wrong one; a size that is
// missing, negative or of more tiles than the 16-bit count holds is a grid the file cannot give.
void read_map_header(loader_input &in, int16_t &columns, int16_t &rows) {
    uint8_t magic[2] = {};
    in.read_up_to(magic, sizeof magic);
    if (int16_at(magic) != map_magic) report_bad_header(int16_at(magic));
    uint8_t size[4];
    if (!in.read(size, sizeof size)) report_read_failed();
    columns = int16_at(size);
    rows = int16_at(size + 2);
    if (columns < 0 || rows < 0 || long(columns) * rows > most_grid_tiles) report_read_failed();
}

// The table and the objects are not required: a file that ends early leaves the words and
// records it does not hold whole as they were.
void read_table(loader_input &in, int16_t *table) {
    uint8_t words[2 * table_words];
    const size_t got = in.read_up_to(words, sizeof words);
    memcpy(table, words, got & ~size_t(1));
}

// Records past the array's capacity (when it is known) are not stored.
void read_objects(loader_input &in, mapobject *objects, int capacity) {
    uint8_t count[2];
    if (!in.read(count, sizeof count)) return;
    const int stored = capacity < 0 ? int16_at(count) : std::min<int>(int16_at(count), capacity);
    for (int i = 0; i < stored; ++i) {
        mapobject record;
        if (!in.read(&record, sizeof record)) return;
        objects[i] = record;
    }
}

void set_limits(int slot) {
    const int width = zslottilewidth[slot], height = zslottileheight[slot];
    zslotlimitx[slot] = as_int16(zslotmapcols[slot] * width - zslotcols[slot] * width + 1);
    zslotlimity[slot] = as_int16(zslotmaprows[slot] * height - zslotrows[slot] * height + 1);
}

bool has_tile_size(int slot) {
    return zslottilewidth[slot] > 0 && zslottileheight[slot] > 0;
}

// The grid cell under world pixel (x, y), or null off the map. Division truncates toward zero,
// so the pixels just left of and above the map still fall in its first column and row.
int16_t *cell_at(int slot, int x, int y) {
    if (!has_tile_size(slot)) return nullptr;
    const int column = as_int16(x) / zslottilewidth[slot];
    const int row = as_int16(y) / zslottileheight[slot];
    if (column < 0 || row < 0 || column >= zslotmapcols[slot] || row >= zslotmaprows[slot])
        return nullptr;
    return zslotgrid[slot] + row * zslotmapcols[slot] + column;
}

// The image of a tile number, null for numbers the slot's table does not hold.
const block *tile_image(int slot, int tile) {
    if (tile < 0 || tile >= slot_tile_count[slot]) return nullptr;
    return zslottiles[slot][tile];
}

const block *first_tile(block *const *tiles, int count) {
    for (int tile = 0; tile < count; ++tile)
        if (tiles[tile]) return tiles[tile];
    return nullptr;
}

// The object's image; an image number the table does not hold (when its size is known) is a
// missing image.
const block *object_image(block *const *images, const mapobject &object, int image_count) {
    const uint16_t number = static_cast<uint16_t>(object.image);
    if (image_count >= 0 && number >= image_count) return nullptr;
    return images[number];
}

// Makes a window's buffer the drawing target, clipped to the window (and to the buffer, which
// an overlay may share with a smaller parent), and gives the drawing target and clip rectangle
// back as they were when it goes out of scope.
class window_target {
  public:
    explicit window_target(int slot)
        : bits_(ztargetbits), width_(ztargetwidth), height_(ztargetheight), left_(zclipleft),
          top_(zcliptop), right_(zclipright), bottom_(zclipbottom) {
        zselecttarget(zslotbuffer[slot]);
        zchooseclip(0, 0, zslotmaxx[slot], zslotmaxy[slot]);
    }
    ~window_target() {
        ztargetbits = bits_;
        ztargetwidth = width_;
        ztargetheight = height_;
        zclipleft = left_;
        zcliptop = top_;
        zclipright = right_;
        zclipbottom = bottom_;
    }
    window_target(const window_target &) = delete;
    window_target &operator=(const window_target &) = delete;

  private:
    uint8_t *bits_;
    int16_t width_, height_, left_, top_, right_, bottom_;
};

void clamp_to_map(int slot) {
    int16_t &x = zslotworldx[slot], &y = zslotworldy[slot];
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x > zslotlimitx[slot] - 1) x = as_int16(zslotlimitx[slot] - 1);
    if (y > zslotlimity[slot] - 1) y = as_int16(zslotlimity[slot] - 1);
}

// Every cell the window shows, one more column and row than it holds for the partly visible
// cells at the far edges. A map smaller than its window leaves the world position negative:
// the cells left of and above the map are passed over. A tile of the window's tile size wholly
// inside the window needs no clipping: its rows go straight to the buffer.
void draw_tiles(int slot) {
    const window_target target(slot);
    const int width = zslottilewidth[slot], height = zslottileheight[slot];
    const int world_x = zslotworldx[slot], world_y = zslotworldy[slot];
    const int first_column = world_x / width, first_row = world_y / height;
    const int first_x = -(world_x % width), first_y = -(world_y % height);
    const int columns = zslotmapcols[slot];
    const int last_column = std::min(first_column + zslotcols[slot], columns - 1);
    const int last_row = std::min(first_row + zslotrows[slot], zslotmaprows[slot] - 1);
    const int mode = zslotmode[slot];
    const int skip = mode == 0 ? -1 : as_int16(holetile);
    const int left = zclipleft, top = zcliptop, right = zclipright, bottom = zclipbottom;
    const int pitch = ztargetwidth;
    for (int row = std::max(first_row, 0); row <= last_row; ++row) {
        const int16_t *cells = zslotgrid[slot] + row * columns;
        const int y = first_y + (row - first_row) * height;
        const bool row_inside = y >= top && y + height - 1 <= bottom;
        for (int column = std::max(first_column, 0); column <= last_column; ++column) {
            const int tile = cells[column];
            if (tile == skip) continue;
            const block *image = tile_image(slot, tile);
            const int x = first_x + (column - first_column) * width;
            if (row_inside && image != nullptr && image->width == width &&
                image->height == height && x >= left && x + width - 1 <= right) {
                paste_rows(target_address(x, y), pitch, block_pixels(image), width, width, height,
                           as_int16(mode) != 0);
            } else {
                zpasteblock(x, y, image, mode);
            }
        }
    }
}

} // namespace

int16_t *zfetchmap(int slot, const char *filename, int16_t *table, mapobject *objects,
                   int object_capacity) {
    if (!zlibopenfile(filename)) return nullptr;
    loader_input in;
    int16_t columns = 0, rows = 0;
    read_map_header(in, columns, rows);
    const size_t bytes = grid_bytes(columns, rows);
    // An empty map still gets a grid of its own, so that null keeps meaning failure.
    int16_t *grid = static_cast<int16_t *>(malloc(std::max<size_t>(bytes, 1)));
    if (!grid) {
        fclose(zlibfile);
        return nullptr;
    }
    if (!in.read(grid, bytes)) report_read_failed();
    read_table(in, table);
    read_objects(in, objects, object_capacity);
    fclose(zlibfile);
    // The slot takes the new size only together with its grid, so that a failed fetch never
    // leaves a size that the old grid does not have.
    zslotmapcols[slot] = columns;
    zslotmaprows[slot] = rows;
    zslotgrid[slot] = grid;
    set_limits(slot);
    return grid;
}

void zstoremap(int slot, const char *filename, const int16_t *grid, const int16_t *table,
               const mapobject *objects, int count) {
    FILE *file = fopen(filename, "wb");
    if (!file) return;
    const int16_t header[3] = {map_magic, zslotmapcols[slot], zslotmaprows[slot]};
    fwrite(header, sizeof header, 1, file);
    fwrite(grid, 1, grid_bytes(zslotmapcols[slot], zslotmaprows[slot]), file);
    fwrite(table, sizeof(int16_t), table_words, file);
    const int16_t records = as_int16(count);
    fwrite(&records, sizeof records, 1, file);
    if (records > 0) fwrite(objects, sizeof(mapobject), size_t(records), file);
    fclose(file);
}

void zdropmap(int16_t *grid) {
    free(grid);
}

void zsharemap(int source, int destination) {
    zslotmapcols[destination] = zslotmapcols[source];
    zslotmaprows[destination] = zslotmaprows[source];
    zslotgrid[destination] = zslotgrid[source];
    set_limits(destination);
}

int16_t zreadtile(int slot, int x, int y) {
    const int16_t *cell = cell_at(slot, x, y);
    return cell ? *cell : -1;
}

void zwritetile(int slot, int x, int y, int tile) {
    if (int16_t *cell = cell_at(slot, x, y)) *cell = as_int16(tile);
}

uint8_t zreadmappixel(int slot, int x, int y) {
    const int px = as_int16(x), py = as_int16(y);
    if (px < 0 || py < 0) return 0;
    const block *image = tile_image(slot, zreadtile(slot, px, py));
    if (!image) return 0;
    // The image's rows are taken as one tile wide; a smaller image has no pixel there.
    const int width = zslottilewidth[slot];
    const long at = long(py % zslottileheight[slot]) * width + px % width;
    if (at >= long(image->width) * image->height) return 0;
    return block_pixels(image)[at];
}

void zsethole(int tile) {
    holetile = tile;
}

void zopenwindow(int slot, int mode, int parent, int columns, int rows, block *const *tiles,
                 int tile_count) {
    zslottiles[slot] = tiles;
    zslotmode[slot] = as_int16(mode);
    slot_tile_count[slot] =
        as_int16(tile_count < 0 ? tile_numbers : std::min(tile_count, tile_numbers));
    // A table without any image gives no tile size: the window is then 0 pixels in size.
    const block *first = first_tile(tiles, slot_tile_count[slot]);
    zslottilewidth[slot] = first ? first->width : 0;
    zslottileheight[slot] = first ? first->height : 0;
    zslotmaxx[slot] = as_int16(as_int16(columns) * zslottilewidth[slot] - 1);
    zslotmaxy[slot] = as_int16(as_int16(rows) * zslottileheight[slot] - 1);
    zslotbuffer[slot] = zslotmode[slot] == 1
                            ? zslotbuffer[as_int16(parent)]
                            : zcreateblock(zslotmaxx[slot] + 1, zslotmaxy[slot] + 1);
    zslotcols[slot] = as_int16(columns);
    zslotrows[slot] = as_int16(rows);
}

void zclosewindow(int slot) {
    // An overlay's buffer is its parent's, released when the parent closes.
    if (zslotmode[slot] != 1) zdiscardblock(zslotbuffer[slot]);
    zslotbuffer[slot] = nullptr;
    zselecttarget(nullptr);
}

void zplacewindow(int slot, int column, int row) {
    zslotworldx[slot] = as_int16(as_int16(column) * zslottilewidth[slot]);
    zslotworldy[slot] = as_int16(as_int16(row) * zslottileheight[slot]);
}

void zpanwindow(int slot, int dx, int dy) {
    zslotworldx[slot] = as_int16(zslotworldx[slot] + as_int16(dx));
    zslotworldy[slot] = as_int16(zslotworldy[slot] + as_int16(dy));
    clamp_to_map(slot);
    // A window without a buffer (its block could not be had) or without tiles only moves.
    if (zslotbuffer[slot] && has_tile_size(slot)) draw_tiles(slot);
}

void zpaintobjects(int slot, int first, int last, block *const *images, const mapobject *objects,
                   int image_count) {
    if (!zslotbuffer[slot]) return;
    const window_target target(slot);
    const int view_x = zslotworldx[slot], view_y = zslotworldy[slot];
    for (int i = as_int16(first); i <= as_int16(last); ++i) {
        const mapobject &object = objects[i];
        if (object.flags == 0) continue;
        const block *image = object_image(images, object, image_count);
        if (!image) continue;
        const int x = object.x, y = object.y;
        if (x < view_x + zslotmaxx[slot] && y < view_y + zslotmaxy[slot] &&
            x + image->width > view_x && y + image->height > view_y)
            zpasteblock(x - view_x, y - view_y, image, 1);
    }
}

int ztestobjecthit(int a, const mapobject *objects_a, block *const *images_a, int b,
                   const mapobject *objects_b, block *const *images_b, int image_count_a,
                   int image_count_b) {
    const mapobject &first = objects_a[as_int16(a)];
    const mapobject &second = objects_b[as_int16(b)];
    if ((first.flags & second.flags) == 0) return 0;
    const block *first_image = object_image(images_a, first, image_count_a);
    const block *second_image = object_image(images_b, second, image_count_b);
    if (!first_image || !second_image) return 0;
    const int ax = first.x, ay = first.y, bx = second.x, by = second.y;
    return ax - second_image->width <= bx && bx <= ax + first_image->width &&
                   ay - second_image->height <= by && by <= ay + first_image->height
               ? 1
               : 0;
}

int ztestnearwindow(int slot, int x, int y, int margin) {
    const int px = as_int16(x), py = as_int16(y), m = as_int16(margin);
    const int view_x = zslotworldx[slot], view_y = zslotworldy[slot];
    return view_x - m < px && px < view_x + zslotmaxx[slot] + m && view_y - m < py &&
                   py < view_y + zslotmaxy[slot] + m
               ? 1
               : 0;
}

int16_t zconvertx(int slot, int x) {
    return as_int16(x - zslotworldx[slot]);
}

int16_t zconverty(int slot, int y) {
    return as_int16(y - zslotworldy[slot]);
}
