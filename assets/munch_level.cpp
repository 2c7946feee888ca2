// The platform game's data (demo62, demo63, demo67): mun.zmp, the level drawn below as letters,
// its tiles in munchmap.spr and the figure, creatures and items in munchkin.spr. The tiles are
// numbered as the level needs them, by their class in the game: below 50 empty, 50-99 platform,
// 100 and up wall, with the elevator car at 105 and what stands under a raised car at 104.
#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "builders.h"
#include "generator_support.h"
#include "munch_art.h"

namespace {

namespace fs = std::filesystem;

// Builds the platform game's level and its two sprite files from the letter map, then tests the
// result by loading it again. build_level walks the letters row by row, asks tile_set for the
// number of each look, which draws the tile on first use, and turns object letters into records.
// write_platform_game_files stores the images and the map, reads them into a read_back, compares
// them with what was written and runs the check functions on the loaded copy. The tables handed to
// the sprite calls hold plain pointers, so the tile_set and the image vector must outlive them.
constexpr int columns = 100, rows = 40;
constexpr int tile_size = munch_tile_size;

// The level. Backdrops: ' ' sky, '.' a building's inside, ':' cave, '|' elevator shaft.
// Pieces: '{' '~' '}' cloud, 'w' window, 't' torch, 'b' banner, ',' grass, 'T' trunk,
// '@' leaves, 'g' vent, '=' plank, '_' stone ledge (platforms), '#' brick, '%' stone,
// 'M' grass on earth, 'D' earth, 'X' bedrock, 'Z' crate (walls), 'E' elevator car.
// Objects, on the backdrop above them: 'P' the figure's start, 'c' a creature walking right,
// 'd' one walking left, items 'o' coin, '*' gem, 'h' heart, 'k' key, 's' star.
// clang-format off
constexpr const char *level[rows] = {
    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX",
    "X                                                                                                  X",
    "X                %                                {~~~}                         {~}                X",
    "X       {~}      |            {~~}                                                                 X",
    "X                |####.####                                   {~~}                                 X",
    "X                |#.......#              {~}                                                       X",
    "X# # #           |#.w...w.#                                                                        X",
    "X#####           |#.......#                                 # # # # # # # # # # # # # # # # # # # #X",
    "X#####       %   |#.o...k.#                                 #######################################X",
    "X.b.|.   o o % * |#===.___#                                 #..oo.......................*...c...k.#X",
    "X...|#=======%===E#.......#                                 #_____|____.............._____________#X",
    "X.w.|#            #t.....t#                                 #.....|.......g......o................#X",
    "X...|#            #.......#                                 #..w..|..w.....w....___....w.......w..#X",
    "Xt.t|#            #.oo....#                                 #.....|.......................%.......#X",
    "X...|#            #=====.=#                                 #.....|.c......h..................d...#X",
    "XP..|#            #.......#                                 #=====E====..=================|=======#X",
    "X###E#            #...b...#                                 #.................|...........|.......#X",
    "X#####            #.......#                                 #.................|...........|.......#X",
    "X#####            #......*#         oo                      #.t.........t.....|...t.......|.t.....#X",
    "X#####            #.______#        ====                     #.................|...........|.......#X",
    "X#####            #.......#                                 #.o.c.......o.....|.....d.o...|..o....#X",
    "X#####  c o o @@@ #.w...w.#     *     @@@ d           @@@   #=================|===========E=======#X",
    "X##### ====== @@@ #..o....#    ===    @@@===          @@@   #.................|...................#X",
    "X#####        @@@ #=====..#           @@@             @@@   #.................|...................#X",
    "X#####    h    T  #.......#  o         T        o      T    #....b............|......b........g...#X",
    "X#####   ===   T  #.......# ===   MM   T       ____    T    #.................|...................#X",
    "X#####         T  .........      MMMM  T               T    ..................|..............Z....#X",
    "X##### ,    ,  T ,.....c... ,c , MMMM  T ,d   % ,  c   T  , ..........d.......|.......c.....ZZ...s#X",
    "XMMMMMMMMMMMMMMMMMM%%%%%%%MMMMMMMMMMMMMMMMMM::MMMMMMMMMMMMMMM%%%%%%%%%%%%%%%%%|%%%%%%%%%%%%%%%%%%%MX",
    "XDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD::DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD|DDDDDDDDDDDDDDDDDDDDX",
    "XDDDDDDDDDDDDDDDDDDDDDDDDDDDDD::::::::::::::::::::::::::::::::::::::::::::::::|::DDDDDDDDDDDDDDDDDDX",
    "XDDDDDDDDDDDDDDDDDDDDDDDDDDDDD:::::::::::::::::::::::::t::h:::::::::::::::::::|::DDDDDDDDDDDDDDDDDDX",
    "XDDDDDDDDDDDDDDDDDDDDDDDDDDDDD:::::t::::::::::::::::::::_____:::::::::t:::::::|::DDDDDDDDDDDDDDDDDDX",
    "XDDDDDDDDDDDDDDDDDDDDDDDDDDDDD::::::::::::::::::::%:::::::::::::::::::::::::::|::DDDDDDDDDDDDDDDDDDX",
    "XDDDDDDDDDDDDDDDDDDDDDDDDDDDDD::::::::::c:::::::*:%::o::::::::d:::oo:::::c::::|::DDDDDDDDDDDDDDDDDDX",
    "XDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDEDDDDDDDDDDDDDDDDDDDDX",
    "XDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDX",
    "XDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDX",
    "XDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDX",
    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX",
};
// clang-format on

constexpr int16_t first_platform_tile = 50, first_wall_tile = 100, last_tile = 254;
// These numbers are handed out by tile_set's constructor before the level is read, so a change to
// the letters cannot move them. The checks look up the piston and the car by number.
constexpr int16_t flat_sky_tile = 0, grate_tile = 49, piston_tile = 104, car_tile = 105;

// Of the 101 records, 36 can hold creatures, which leaves 63 for items, records 38 to 100. The
// array in level_data, the limits in place_object and the loops in check_objects rest on these
// numbers.
constexpr int object_records = 101, player_record = 37, last_creature_record = 36;
constexpr int creature_right_image = 12, creature_left_image = 16;
constexpr int object_image_slots = 51; // images 0-50, as demo62 reads them

// Must accept the same letters as backdrop_of, which turns an unknown letter into sky without
// complaint; build_level and backdrop_at therefore ask here first.
bool is_backdrop_letter(char letter) {
    return letter == ' ' || letter == '.' || letter == ':' || letter == '|';
}

backdrop backdrop_of(char letter) {
    switch (letter) {
    case '.':
        return backdrop::back_wall;
    case ':':
        return backdrop::cave;
    case '|':
        return backdrop::shaft;
    default:
        return backdrop::sky;
    }
}

// Searches the pairs one by one. Backdrop and object letters have no pair and give none, so none
// alone does not mark a letter as wrong; build_level tries the other two groups before it rejects
// one.
tile_piece piece_of(char letter) {
    constexpr std::pair<char, tile_piece> pieces[] = {
        {'{', tile_piece::cloud},  {'~', tile_piece::cloud},   {'}', tile_piece::cloud},
        {'w', tile_piece::window}, {'t', tile_piece::torch},   {'b', tile_piece::banner},
        {',', tile_piece::tuft},   {'T', tile_piece::trunk},   {'@', tile_piece::foliage},
        {'g', tile_piece::grate},  {'=', tile_piece::plank},   {'_', tile_piece::ledge},
        {'#', tile_piece::brick},  {'%', tile_piece::stone},   {'M', tile_piece::grass_earth},
        {'D', tile_piece::earth},  {'X', tile_piece::bedrock}, {'Z', tile_piece::crate},
        {'E', tile_piece::car}};
    for (const auto &[known, piece] : pieces)
        if (known == letter) return piece;
    return tile_piece::none;
}

// Object letters and the images they start with (0: not an object).
int object_image_of(char letter) {
    constexpr std::pair<char, int> images[] = {{'P', 1},
                                               {'c', creature_right_image},
                                               {'d', creature_left_image},
                                               {'o', first_item_image},
                                               {'*', first_item_image + 1},
                                               {'h', first_item_image + 2},
                                               {'k', first_item_image + 3},
                                               {'s', first_item_image + 4}};
    for (const auto &[known, image] : images)
        if (known == letter) return image;
    // Callers use the result as a condition, so image 0 cannot be the first image of an object.
    return 0;
}

// The backdrop of a cell whose letter is a piece or an object: the nearest backdrop letter above
// it, else below it, else beside it, never looking through a wall.
backdrop backdrop_at(int column, int row) {
    // Walks from the cell to the level's edge in one direction and gives the first backdrop letter
    // met, or null. The cell itself is examined too, so a wall piece ends all four looks at once
    // and gets the default sky, which its own tile hides.
    const auto look = [&](int step_column, int step_row) -> const char * {
        for (int c = column, r = row; c >= 0 && c < columns && r >= 0 && r < rows;
             c += step_column, r += step_row) {
            // Has to be a reference into the level array: the address of a local copy would be
            // dead once the lambda returns.
            const char &letter = level[r][c];
            if (is_backdrop_letter(letter)) return &letter;
            // Platforms and empty pieces are passed over, so the trunk in row 24, column 15 looks
            // through three rows of leaves and finds the sky in row 20.
            if (class_of(piece_of(letter)) == tile_class::wall) return nullptr;
        }
        return nullptr;
    };
    // The order decides where backdrops meet: above, below, left, right. The 'P' in row 15, column
    // 1 takes the '.' above it and so stands before the building's back wall.
    for (const auto &[step_column, step_row] : {std::pair{0, -1}, {0, 1}, {-1, 0}, {1, 0}})
        if (const char *found = look(step_column, step_row)) return backdrop_of(*found);
    return backdrop::sky;
}

int sky_band_of(int row) {
    // Spreads the level's 40 rows over the bands from the top down. For rows 0 to 39 the quotient
    // already stays below sky_bands; the minimum holds any larger row in the last band.
    return std::min(sky_bands - 1, row * sky_bands / rows);
}

// What one tile of the level looks like.
struct tile_look {
    tile_piece piece = tile_piece::none;
    backdrop back = backdrop::sky;
    int band = 0; // of the sky
    int part = 0; // of a piece larger than a tile
    // Lets a look serve as the key of tile_set's map. Two looks share a tile number exactly when
    // all four fields are equal, which is why number_of levels out the fields that do not matter.
    auto operator<=>(const tile_look &) const = default;
};

// Which tile of a larger piece a letter of the level shows: a cloud's end or middle, or the
// place of leaves in their tree top by the leaves left of and above them.
int part_at(int column, int row) {
    // Called for each cell, though only clouds and leaves need the result; the 1 that other
    // letters get is reset in number_of. The middle of a cloud is part 1 however long it is, so
    // {~~~} gives 0, 1, 1, 1, 2.
    const char letter = level[row][column];
    if (letter == '{') return 0;
    if (letter == '}') return 2;
    if (letter != '@') return 1;
    // Counts stop at 2, the last column or row of a 3x3 tree top, and the tests against 0 keep the
    // index inside the level. In the tree top of rows 21-23 and columns 14-16, the leaf at row 22,
    // column 15 counts one each way and gives 3 * 1 + 1 = 4, the centre.
    int left = 0, up = 0;
    while (left < 2 && column - left > 0 && level[row][column - left - 1] == '@') ++left;
    while (up < 2 && row - up > 0 && level[row - up - 1][column] == '@') ++up;
    return 3 * up + left;
}

// The tiles the level uses, numbered in the order the level first shows them.
class tile_set {
  public:
    // Runs before any letter is looked up, so next_free finds these slots taken, and a 'g' met
    // later gets 49 from the map instead of a new number.
    tile_set() {
        number_of({}, flat_sky_tile);
        number_of({tile_piece::grate}, grate_tile);
        number_of({tile_piece::piston, backdrop::shaft}, piston_tile);
        number_of({tile_piece::car}, car_tile);
    }

    // Gives the number of a look, drawing its tile the first time. A look is first reduced to what
    // can be seen of it; otherwise the same brick in two rows would use up two of the limited
    // numbers. A negative `fixed` means that the next free number of the piece's class is taken.
    int16_t number_of(tile_look look, int16_t fixed = -1) {
        if (covers_tile(look.piece)) look.back = backdrop::sky;
        // The band counts only where sky shows. A window inside a building needs one tile for all
        // rows, while a trunk before the sky needs one for each band it crosses.
        if (look.back != backdrop::sky || covers_tile(look.piece)) look.band = 0;
        if (look.piece != tile_piece::cloud && look.piece != tile_piece::foliage) look.part = 0;
        if (const auto found = numbers_.find(look); found != numbers_.end()) return found->second;
        const int16_t number = fixed >= 0 ? fixed : next_free(class_of(look.piece));
        // The map entry and the image are set together: a number in numbers_ has its drawn tile at
        // the same index in images_, and next_free treats an empty image slot as a free number.
        numbers_[look] = number;
        images_[size_t(number)] = draw_tile(look.back, look.band, look.piece, look.part);
        return number;
    }

    // Unused numbers are null in the table. The set keeps ownership of the blocks, so the table is
    // valid only while the set lives, and it misses tiles numbered after the call.
    std::array<block *, 256> table() const {
        std::array<block *, 256> table{};
        for (size_t n = 0; n < table.size(); ++n) table[n] = images_[n].get();
        return table;
    }

  private:
    // Takes the lowest free number in the range of the class, because the game tells empty,
    // platform and wall apart by number alone. Empty looks have 1 to 48 left, since the
    // constructor takes 0 and 49. A full range ends in an error and never spills into the next
    // class.
    int16_t next_free(tile_class kind) {
        const int16_t first = kind == tile_class::empty      ? 0
                              : kind == tile_class::platform ? first_platform_tile
                                                             : first_wall_tile;
        const int16_t last = kind == tile_class::empty      ? first_platform_tile - 1
                             : kind == tile_class::platform ? first_wall_tile - 1
                                                            : last_tile;
        for (int16_t n = first; n <= last; ++n)
            if (!images_[size_t(n)]) return n;
        throw generation_error("mun.zmp needs more tiles of one class than its numbers hold");
    }

    std::map<tile_look, int16_t> numbers_;
    std::array<owned_block, 256> images_;
};

struct level_data {
    // Row by row, 100 cells to a row: column 1 of row 15 is cell 1501.
    std::vector<int16_t> grid = std::vector<int16_t>(size_t(columns * rows));
    std::array<int16_t, 256> table{}; // unused by the game: all zero
    std::array<mapobject, object_records> objects{};
    // Also the index of the next item. It starts at 38, so the creature and figure records are
    // counted, and written, even when some of them are empty.
    int object_count = player_record + 1;
    int creature_count = 0;
};

// Converts a cell to the pixel position of its top left corner: column 1, row 15 becomes (16,
// 240).
mapobject object_at(int column, int row, int flags, int image) {
    return {uint8_t(flags), int16_t(column * tile_size), int16_t(row * tile_size), int16_t(image)};
}

// Record 0 stays unused; creatures take 1-36 in the order the level shows them, the figure's
// start 37, the items 38 on.
void place_object(level_data &data, int column, int row, int image) {
    // Sorts by image number: 1 is the figure, anything else below first_item_image a creature, the
    // rest items. A second 'P' in the level would replace the first without an error.
    if (image == 1) {
        data.objects[player_record] = object_at(column, row, 1, image);
    } else if (image < first_item_image) {
        require(data.creature_count < last_creature_record, "mun.zmp has more than 36 creatures");
        // Counting up before the store puts the first creature in record 1 and keeps record 0
        // empty. The limit is tested first, so the last index used is 36 and the figure's record
        // cannot be overwritten.
        data.objects[size_t(++data.creature_count)] = object_at(column, row, 1, image);
    } else {
        require(data.object_count < object_records, "mun.zmp has more items than records");
        // Items carry flags 2, while the figure and the creatures carry 1.
        data.objects[size_t(data.object_count++)] = object_at(column, row, 2, image);
    }
}

// Fills the grid and the records in one pass and adds to `tiles` as new looks turn up, so the tile
// numbers depend on the order of the letters. The tile table must be taken after this call.
level_data build_level(tile_set &tiles) {
    level_data data;
    for (int row = 0; row < rows; ++row) {
        require(std::string(level[row]).size() == columns, "a row of mun.zmp is not 100 wide");
        for (int column = 0; column < columns; ++column) {
            const char letter = level[row][column];
            tile_piece piece = piece_of(letter);
            // An object letter has no piece, so its cell becomes a plain backdrop tile and the
            // object exists only as a record.
            require(piece != tile_piece::none || is_backdrop_letter(letter) ||
                        object_image_of(letter),
                    std::string("mun.zmp uses an unknown letter '") + letter + "'");
            // Grass grows only where nothing solid lies on the earth.
            if (piece == tile_piece::grass_earth && row > 0 &&
                class_of(piece_of(level[row - 1][column])) == tile_class::wall) {
                // In the small hill of rows 25 to 27, both tiles of row 25 keep their grass. In
                // row 26 only the outer two of four do, as the middle two lie under row 25.
                piece = tile_piece::earth;
            }
            const backdrop back =
                is_backdrop_letter(letter) ? backdrop_of(letter) : backdrop_at(column, row);
            data.grid[size_t(row * columns + column)] =
                tiles.number_of({piece, back, sky_band_of(row), part_at(column, row)});
            if (const int image = object_image_of(letter)) place_object(data, column, row, image);
        }
    }
    return data;
}

// Draws the images into `images`, which owns them, and returns plain pointers to them. The
// pointers stay good while the vector grows, since only the owners move and not the blocks, but
// the caller must keep the vector as long as the table.
std::array<block *, object_image_slots> object_table(std::vector<owned_block> &images) {
    std::array<block *, object_image_slots> table{};
    for (int n = 0; n < object_image_slots; ++n) {
        images.push_back(draw_object_image(n));
        table[size_t(n)] = images.back().get();
    }
    return table;
}

// ---------------------------------------------------------------------------------------------
// Reading the files back and checking what the game needs of them

struct read_back {
    palette_bytes tile_palette{}, figure_palette{};
    std::array<block *, 256> tiles{};
    std::array<block *, object_image_slots> figures{};
    level_data level;
    // Releases the loaded images, also when a failed check leaves the function by an exception.
    // Pass this struct by reference: a copy would release the same images a second time.
    ~read_back() {
        zdiscardsprites(tiles.data(), 0, 255);
        zdiscardsprites(figures.data(), 0, object_image_slots - 1);
    }
};

// Gives -1 outside the level, which counts as neither solid nor wall, so callers may ask about
// neighbours of edge cells.
int16_t tile_of(const level_data &data, int column, int row) {
    if (column < 0 || row < 0 || column >= columns || row >= rows) return -1;
    return data.grid[size_t(row * columns + column)];
}

// Platforms count as well as walls: a creature may stand on either.
bool solid(int16_t tile) {
    return tile >= first_platform_tile;
}

void check_tiles(const read_back &files) {
    for (int16_t tile : files.level.grid) {
        // The range test comes first because a number read from the file is used as an index here.
        const block *image = tile >= 0 && tile < 256 ? files.tiles[size_t(tile)] : nullptr;
        require(image && image->width == tile_size && image->height == tile_size,
                "mun.zmp uses tile " + std::to_string(tile) + ", which munchmap.spr lacks");
    }
    // Asked for separately because no letter of the level stands for the piston, so the loop over
    // the grid never meets tile 104.
    require(files.tiles[piston_tile] && files.tiles[car_tile],
            "munchmap.spr lacks tile 104 or 105");
    // The frame must consist of walls; a platform tile in it fails as a gap too.
    for (int column = 0; column < columns; ++column)
        require(tile_of(files.level, column, 0) >= first_wall_tile &&
                    tile_of(files.level, column, rows - 1) >= first_wall_tile,
                "mun.zmp's frame has a gap");
    for (int row = 0; row < rows; ++row)
        require(tile_of(files.level, 0, row) >= first_wall_tile &&
                    tile_of(files.level, columns - 1, row) >= first_wall_tile,
                "mun.zmp's frame has a gap");
}

// The figure starts at (16, 242) and lands on row 16; a car needs room above it to rise.
void check_start_and_elevators(const level_data &level) {
    require(solid(tile_of(level, 1, 16)) && !solid(tile_of(level, 1, 15)) &&
                !solid(tile_of(level, 1, 12)),
            "mun.zmp's start has no floor at row 16 or no room above it");
    int cars = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (tile_of(level, column, row) != car_tile) continue;
            ++cars;
            // Needing a row above 1 rules out a car directly under the frame, and the tile over
            // the car must be neither wall nor platform.
            require(row > 1 && !solid(tile_of(level, column, row - 1)),
                    "an elevator car of mun.zmp has no shaft above it");
        }
    }
    require(cars >= 1 && cars <= 30, "mun.zmp needs 1 to 30 elevator cars");
}

// Tests whether a tile-sized box overlaps a view of 319 by 191 pixels; boxes that only touch an
// edge do not count. For the view at (0, 144) the lower limit is 144 + 191 = 335, so a creature in
// row 21, at y 336, is just out of sight.
bool visible_in(const mapobject &o, int view_x, int view_y) {
    return o.x < view_x + 319 && o.y < view_y + 191 && o.x + tile_size > view_x &&
           o.y + tile_size > view_y;
}

// Creatures stand on a floor with their feet on the grid. One of them walks within the 100
// pixels around the first view of a 20x12 window, at (0, 144), while none shows in that view,
// so that the first screen stays still.
void check_objects(const read_back &files) {
    const level_data &level = files.level;
    require(level.objects[0].flags == 0, "record 0 of mun.zmp is in use");
    bool creature_near_start = false;
    for (int i = 1; i <= last_creature_record; ++i) {
        const mapobject &o = level.objects[size_t(i)];
        if (o.flags == 0) continue;
        const int column = o.x / tile_size, row = o.y / tile_size;
        // The modulo tests come with the floor test for a reason: the division above rounds down,
        // so only a position exactly on the grid has its feet on the top of row + 1.
        require(o.flags == 1 &&
                    (o.image == creature_right_image || o.image == creature_left_image) &&
                    o.x % tile_size == 0 && o.y % tile_size == 0 &&
                    solid(tile_of(level, column, row + 1)) && !solid(tile_of(level, column, row)),
                "creature " + std::to_string(i) + " of mun.zmp does not stand on a floor");
        require(!visible_in(o, 0, 144), "a creature of mun.zmp shows in the first view");
        // The view's limits widened by 100 on each side: 0 - 100, 319 + 100, 144 - 100 and 335 +
        // 100. The creature in row 21, column 8 stands at (128, 336) and meets this while staying
        // out of the view.
        creature_near_start |= o.x > -100 && o.x < 419 && o.y > 44 && o.y < 435;
    }
    require(creature_near_start, "no creature of mun.zmp walks near the first view");
    const mapobject &start = level.objects[player_record];
    require(start.flags == 1 && start.x == 16 && start.y == 240 && start.image == 1,
            "record 37 of mun.zmp is not the figure at its start");
    for (int i = 0; i < level.object_count; ++i) {
        const mapobject &o = level.objects[size_t(i)];
        require(o.flags == 0 || (o.image >= 0 && o.image < object_image_slots &&
                                 files.figures[size_t(o.image)]),
                "object " + std::to_string(i) + " of mun.zmp names an image munchkin.spr lacks");
    }
    // The records name only the images that objects start with, so the loop above cannot notice a
    // missing later image such as 2 or 13. These are asked for by number.
    for (int image : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19})
        require(files.figures[size_t(image)] != nullptr, "munchkin.spr lacks a figure image");
}

constexpr int scratch_slot = 49;

void write_map(const fs::path &path, const level_data &data) {
    // zstoremap is given no size among its arguments, so the slot's columns and rows have to be
    // set before the call.
    zslotmapcols[scratch_slot] = columns;
    zslotmaprows[scratch_slot] = rows;
    zstoremap(scratch_slot, path.string().c_str(), data.grid.data(), data.table.data(),
              data.objects.data(), data.object_count);
}

void read_map(const fs::path &path, read_back &files) {
    // The window is opened with the loaded tile table, so munchmap.spr has to be read before this
    // function runs.
    zopenwindow(scratch_slot, 0, -1, 2, 2, files.tiles.data());
    int16_t *grid = zfetchmap(scratch_slot, path.string().c_str(), files.level.table.data(),
                              files.level.objects.data(), object_records);
    require(grid && zslotmapcols[scratch_slot] == columns && zslotmaprows[scratch_slot] == rows,
            "cannot read " + path.string() + " back");
    // Copies 4000 cells, which is why the size is checked first. The cells are taken over into the
    // vector before the library's grid is dropped.
    std::copy(grid, grid + columns * rows, files.level.grid.begin());
    zdropmap(grid);
    zclosewindow(scratch_slot);
}

bool same_objects(const level_data &a, const level_data &b) {
    for (int i = 0; i < a.object_count; ++i) {
        const mapobject &x = a.objects[size_t(i)], &y = b.objects[size_t(i)];
        if (x.flags != y.flags || x.x != y.x || x.y != y.y || x.image != y.image) return false;
    }
    return true;
}

void require_same_images(const block *const *written, block *const *read, int count,
                         const std::string &file) {
    for (int n = 0; n < count; ++n)
        require(same_block(written[n], read[n]), file + " reads back changed");
}

} // namespace

// Works in a fixed order: draw everything, write the three files, load them, compare, then check
// the game's rules. The rules are tested on the loaded data, so they hold for the files and not
// just for the tables in memory. Any failed step ends the run with an error.
void write_platform_game_files(const fs::path &data_dir) {
    const palette_bytes colours = master_palette();
    tile_set tiles;
    const level_data level = build_level(tiles);
    std::vector<owned_block> figure_images;
    const auto figures = object_table(figure_images);
    // Taken only now because build_level has to have drawn the tiles first.
    const auto tile_table = tiles.table();

    const fs::path tile_file = data_dir / "munchmap.spr", figure_file = data_dir / "munchkin.spr",
                   map_file = data_dir / "mun.zmp";
    // The store calls report success with 0. If the tile file fails, the figure file is not
    // attempted.
    require(zstoresprites(colours.data(), tile_file.string().c_str(), tile_table.data(), 0,
                          last_tile) == 0 &&
                zstoresprites(colours.data(), figure_file.string().c_str(), figures.data(), 0,
                              object_image_slots - 1) == 0,
            "cannot write the platform game's sprite files");
    write_map(map_file, level);

    read_back files;
    zfetchsprites(files.tile_palette.data(), tile_file.string().c_str(), files.tiles.data(), 0,
                  255);
    zfetchsprites(files.figure_palette.data(), figure_file.string().c_str(), files.figures.data(),
                  0, object_image_slots - 1);
    read_map(map_file, files);
    require(files.tile_palette == colours && files.figure_palette == colours,
            "the platform game's sprite files do not carry the master palette");
    // Compares numbers 0 to 254, the range that was stored; slot 255 is loaded but is never given
    // a tile.
    require_same_images(tile_table.data(), files.tiles.data(), last_tile + 1, "munchmap.spr");
    require_same_images(figures.data(), files.figures.data(), object_image_slots, "munchkin.spr");
    require(files.level.grid == level.grid && files.level.table == level.table &&
                same_objects(files.level, level),
            "mun.zmp reads back changed");
    // Reading fills the records but not their count, which still has its starting value of 38.
    // With that, the image test in check_objects would end at the figure and skip the items.
    files.level.object_count = level.object_count;
    check_tiles(files);
    check_start_and_elevators(files.level);
    check_objects(files);
}
