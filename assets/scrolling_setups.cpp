// The scrolling set-ups demo's data (demo57): four tile sets test1.spr to test4.spr of four tile
// sizes (32x32, 16x16, 64x32, 8x8) and four maps test1.zmp to test4.zmp. Tile 1 of every set is
// all colour 0 (black in a window of its own, see-through in a layer), tiles 2 to 5 are shapes
// with holes, in one hue a set, so that layers over each other show which is which. Every map
// is of tiles 1 to 5 only and large enough for the largest window any set gives it.
#include <cmath>
#include <string>
#include <vector>

#include "builders.h"
#include "map_writing.h"
#include "sprite_drawing.h"

namespace {

namespace fs = std::filesystem;

struct tile_set_look {
    int width, height;
    hue colour;
};
constexpr tile_set_look sets[4] = {
    {32, 32, hue::sky}, {16, 16, hue::green}, {64, 32, hue::orange}, {8, 8, hue::magenta}};
constexpr int sparseness[4] = {12, 8, 5, 3};
constexpr int first_image = 1, last_image = 5, empty_tile = 1;
constexpr int map_columns = 64, map_rows = 48;
// The largest window of any set-up in tiles: 320x192 pixels in 8x8 tiles.
constexpr int largest_columns = 40, largest_rows = 24;

// Shapes 2-5 scaled to the tile: a ring, a diamond, a cross and a framed square, each with
// colour-0 holes; the shade grows with the shape's number.
uint8_t shape_pixel(int shape, double u, double v, hue colour) {
    const double du = u - 0.5, dv = v - 0.5, radius2 = du * du + dv * dv;
    bool ink = false;
    switch (shape) {
    case 2:
        ink = radius2 < 0.2 && radius2 > 0.08;
        break;
    case 3:
        ink = std::abs(du) + std::abs(dv) < 0.45 && std::abs(du) + std::abs(dv) > 0.2;
        break;
    case 4:
        ink = (std::abs(du) < 0.12 || std::abs(dv) < 0.12) && radius2 < 0.2;
        break;
    default:
        ink = (std::abs(du) < 0.45 && std::abs(dv) < 0.45) &&
              !(std::abs(du) < 0.3 && std::abs(dv) < 0.3);
        break;
    }
    if (!ink) return 0;
    return master_shade(colour, 4 + 2 * shape - int(v * 3));
}

std::vector<owned_block> draw_set(const tile_set_look &look) {
    std::vector<owned_block> images(last_image + 1);
    images[empty_tile] = new_block(look.width, look.height);
    for (int shape = 2; shape <= last_image; ++shape) {
        owned_block tile = new_block(look.width, look.height);
        for (int y = 0; y < look.height; ++y)
            for (int x = 0; x < look.width; ++x)
                pixel(tile.get(), x, y) = shape_pixel(shape, (x + 0.5) / look.width,
                                                      (y + 0.5) / look.height, look.colour);
        images[size_t(shape)] = std::move(tile);
    }
    return images;
}

// Mostly empty, a shape in about one cell of `sparseness`; each map its own scatter.
map_content scatter_map(uint32_t seed, int sparseness) {
    map_content map = filled_map(map_columns, map_rows, empty_tile);
    pattern_generator scatter(seed);
    for (int16_t &tile : map.grid)
        if (scatter.below(sparseness) == 0) tile = int16_t(2 + scatter.below(4));
    return map;
}

// The set's images are read back by the program from image 1 (image 0 absent), and its tile size
// is measured on image 1 (image 2 for test2.spr): all of them one size.
void check_set(const std::vector<owned_block> &images, const tile_set_look &look) {
    require(!images[0], "a tile set of demo57 has an image 0");
    for (int n = first_image; n <= last_image; ++n)
        require(images[size_t(n)] && images[size_t(n)]->width == look.width &&
                    images[size_t(n)]->height == look.height,
                "a tile of demo57's sets is not of its set's size");
    require(!has_ink(images[empty_tile].get()), "tile 1 of a demo57 set is not all colour 0");
    for (int n = 2; n <= last_image; ++n)
        require(has_ink(images[size_t(n)].get()), "a shape of a demo57 set is empty");
}

void check_map(const map_content &map) {
    require(map.columns >= largest_columns && map.rows >= largest_rows,
            "a map of demo57 is smaller than its largest window");
    for (int16_t tile : map.grid)
        require(tile >= first_image && tile <= last_image, "a map of demo57 uses a tile not 1-5");
}

} // namespace

void write_scrolling_setup_files(const fs::path &data_dir) {
    const palette_bytes colours = master_palette();
    for (int set = 0; set < 4; ++set) {
        const std::string number = std::to_string(set + 1);
        const std::vector<owned_block> images = draw_set(sets[set]);
        check_set(images, sets[set]);
        write_checked_sprite_file(data_dir / ("test" + number + ".spr"), colours, images);
        // test4.zmp is the back layer of every set-up and the densest; test1.zmp, the front
        // layer, the sparsest, so that the layers in front leave the ones behind them to see.
        const map_content map = scatter_map(0x5E70 + uint32_t(set), sparseness[set]);
        check_map(map);
        write_checked_map(data_dir / ("test" + number + ".zmp"), map);
    }
}
