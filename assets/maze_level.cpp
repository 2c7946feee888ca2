// The maze games' data (demo59, demo58): glompa.zmp, the maze drawn below as letters with its
// tile-type table and the decorations, its tiles in glotile.spr and the figures in glospr.spr;
// and, for the tests of the maze reload, the same maze with a single pellet left.
#include <array>
#include <queue>
#include <string>
#include <vector>

#include "builders.h"
#include "generator_support.h"
#include "maze_art.h"
#include "sprite_drawing.h"

namespace {

namespace fs = std::filesystem;

constexpr int columns = 26, rows = 17;
constexpr int tile_size = maze_tile_size;

// '#' wall, '.' pellet, 'o' power pellet, '-' the house's door, 'H' the house's floor, ' ' floor.
// The ghosts start in the house at (11, 7) under a wall, so that their first move up is refused
// and they stay on the tile grid; they come back from being eaten at (12, 9), in the tunnel row;
// the players start at (12, 11) and (13, 11).
// clang-format off
constexpr const char *maze[rows] = {
    "##########################",
    "#o..........##..........o#",
    "#.####.####.##.####.####.#",
    "#........................#",
    "#.####.#.########.#.####.#",
    "#......#..........#......#",
    "######.#.###--###.#.######",
    "######.#.#HHHHHH#.#.######",
    "######.#.########.#.######",
    " ........................ ",
    "######.#.########.#.######",
    "#......#....  ....#......#",
    "#.####.#.########.#.####.#",
    "#........................#",
    "#.####.####.##.####.####.#",
    "#o..........##..........o#",
    "##########################",
};
// clang-format on

// Tile types of the games: 0 wall, 2 pellet, 3 power pellet, 4 door, anything else floor.
constexpr int16_t wall_type = 0, floor_type = 1, pellet_type = 2, power_pellet_type = 3,
                  door_type = 4;

struct cell {
    int column, row;
};
constexpr cell ghost_start = {11, 7}, ghost_return = {12, 9};
constexpr cell player_starts[2] = {{12, 11}, {13, 11}};
constexpr cell one_pellet = {11, 11}; // left of the first player's start
constexpr int object_records = 9;
constexpr int last_image = 100;

bool is_wall_letter(int column, int row) {
    // Off the maze counts as wall, so that the outer walls have no edge on their outer side.
    if (column < 0 || row < 0 || column >= columns || row >= rows) return true;
    return maze[row][column] == '#';
}

int16_t tile_of_letter(int column, int row) {
    switch (maze[row][column]) {
    case '#': {
        int neighbours = 0;
        if (is_wall_letter(column, row - 1)) neighbours |= wall_above;
        if (is_wall_letter(column + 1, row)) neighbours |= wall_right;
        if (is_wall_letter(column, row + 1)) neighbours |= wall_below;
        if (is_wall_letter(column - 1, row)) neighbours |= wall_left;
        return int16_t(first_wall_tile + neighbours);
    }
    case '.':
        return pellet_tile;
    case 'o':
        return power_pellet_tile;
    case '-':
        return door_tile;
    case 'H':
        return house_floor_tile;
    case ' ':
        return floor_tile;
    }
    throw generation_error(std::string("glompa.zmp uses an unknown letter '") + maze[row][column] +
                           "'");
}

struct maze_data {
    std::vector<int16_t> grid = std::vector<int16_t>(size_t(columns * rows));
    std::array<int16_t, 256> table{};
    std::array<mapobject, 100> objects{};
    int object_count = object_records;
};

mapobject object_at(int flags, int x, int y, int image) {
    return {uint8_t(flags), int16_t(x), int16_t(y), int16_t(image)};
}

// Records 0-4 hold the starts of the players and three ghosts (the games overwrite them and
// record 5 in the two-player game); 5-8 are decorations: the one-player game draws 5-7, the
// two-player game 6-8, so both show the arrows at the tunnel's mouths and a cherry in the ghost
// house.
void place_objects(maze_data &data) {
    data.objects[0] = object_at(1, 192, 176, 1);
    data.objects[1] = object_at(1, 208, 176, 1);
    for (int ghost = 2; ghost <= 4; ++ghost)
        data.objects[size_t(ghost)] = object_at(1, 176, 112, ghost + 19);
    const mapobject cherry = object_at(2, 14 * tile_size, 7 * tile_size, cherry_image);
    data.objects[5] = cherry;
    data.objects[6] = object_at(2, 0, 9 * tile_size, left_arrow_image);
    data.objects[7] = object_at(2, (columns - 1) * tile_size, 9 * tile_size, right_arrow_image);
    data.objects[8] = cherry;
}

maze_data build_maze() {
    maze_data data;
    for (int row = 0; row < rows; ++row) {
        require(std::string(maze[row]).size() == columns, "a row of glompa.zmp is not 26 wide");
        for (int column = 0; column < columns; ++column)
            data.grid[size_t(row * columns + column)] = tile_of_letter(column, row);
    }
    data.table.fill(floor_type);
    for (int tile = first_wall_tile; tile <= last_wall_tile; ++tile)
        data.table[size_t(tile)] = wall_type;
    data.table[pellet_tile] = pellet_type;
    data.table[power_pellet_tile] = power_pellet_type;
    data.table[door_tile] = door_type;
    place_objects(data);
    return data;
}

// The maze with every pellet and power pellet eaten but one.
maze_data one_pellet_maze(maze_data data) {
    for (int16_t &tile : data.grid)
        if (tile == pellet_tile || tile == power_pellet_tile) tile = floor_tile;
    data.grid[size_t(one_pellet.row * columns + one_pellet.column)] = pellet_tile;
    return data;
}

// ---------------------------------------------------------------------------------------------
// Reading the files back and checking what the games need of them

constexpr int scratch_slot = 49;

void write_map(const fs::path &path, const maze_data &data) {
    zslotmapcols[scratch_slot] = columns;
    zslotmaprows[scratch_slot] = rows;
    zstoremap(scratch_slot, path.string().c_str(), data.grid.data(), data.table.data(),
              data.objects.data(), data.object_count);
}

struct read_back {
    palette_bytes tile_palette{}, figure_palette{};
    std::array<block *, last_image + 1> tiles{}, figures{};
    maze_data maze;
    int16_t map_columns = 0, map_rows = 0;
    ~read_back() {
        zdiscardsprites(tiles.data(), 0, last_image);
        zdiscardsprites(figures.data(), 0, last_image);
    }
};

// Reads the files as the games do: images 1-100 of both sprite files, then the map through a
// window of those tiles.
void read_files(const fs::path &tile_file, const fs::path &figure_file, const fs::path &map_file,
                read_back &files) {
    zfetchsprites(files.tile_palette.data(), tile_file.string().c_str(), files.tiles.data(), 1,
                  last_image);
    zfetchsprites(files.figure_palette.data(), figure_file.string().c_str(), files.figures.data(),
                  1, last_image);
    zopenwindow(scratch_slot, 0, -1, 2, 2, files.tiles.data());
    files.maze.objects.fill({});
    int16_t *grid = zfetchmap(scratch_slot, map_file.string().c_str(), files.maze.table.data(),
                              files.maze.objects.data(), int(files.maze.objects.size()));
    require(grid != nullptr, "cannot read " + map_file.string() + " back");
    files.map_columns = zslotmapcols[scratch_slot];
    files.map_rows = zslotmaprows[scratch_slot];
    const int cells = files.map_columns * files.map_rows;
    files.maze.grid.assign(grid, grid + cells);
    zdropmap(grid);
    zclosewindow(scratch_slot);
}

bool is_square_tile(const block *image) {
    return image && image->width == tile_size && image->height == tile_size;
}

class maze_check {
  public:
    explicit maze_check(const read_back &files) : files_(files) {}

    int16_t type_at(cell c) const {
        if (c.column < 0 || c.row < 0 || c.column >= files_.map_columns || c.row >= files_.map_rows)
            return wall_type;
        return files_.maze
            .table[size_t(files_.maze.grid[size_t(c.row * files_.map_columns + c.column)])];
    }
    bool open(cell c) const { return type_at(c) != wall_type; }
    // Where a player may stand: not a wall and not the door.
    bool walkable(cell c) const { return open(c) && type_at(c) != door_type; }

    void check_size_and_tiles() const {
        require(files_.map_columns >= 15 && files_.map_rows >= 12,
                "glompa.zmp is smaller than the one-player game's window");
        for (int16_t tile : files_.maze.grid)
            require(tile > 0 && tile <= last_image && is_square_tile(files_.tiles[size_t(tile)]),
                    "glompa.zmp uses tile " + std::to_string(tile) + ", which glotile.spr lacks");
        const int16_t eaten = files_.maze.table[floor_tile];
        require(eaten != wall_type && eaten != pellet_type && eaten != power_pellet_type &&
                    eaten != door_type,
                "tile 12 of glompa.zmp is not plain floor");
    }

    void check_anchors() const {
        require(open(ghost_start) && type_at(ghost_start) != door_type &&
                    !open({ghost_start.column, ghost_start.row - 1}),
                "the ghosts' start of glompa.zmp is not open floor under a wall");
        require(walkable(ghost_return), "the ghosts' return point of glompa.zmp is not open");
        for (cell start : player_starts)
            require(walkable(start), "a player's start of glompa.zmp is not open floor");
        bool door_leads_out = false;
        for (int row = 1; row < files_.map_rows; ++row)
            for (int column = 0; column < files_.map_columns; ++column)
                if (type_at({column, row}) == door_type) {
                    const cell above = {column, row - 1};
                    door_leads_out |= walkable(above) && (walkable({column - 1, row - 1}) ||
                                                          walkable({column + 1, row - 1}));
                }
        require(door_leads_out, "glompa.zmp has no door with a corridor above it");
        bool tunnel = false;
        const int last = files_.map_columns - 1;
        for (int row = 0; row < files_.map_rows; ++row)
            tunnel |= walkable({0, row}) && walkable({1, row}) && walkable({last, row}) &&
                      walkable({last - 1, row});
        require(tunnel, "glompa.zmp has no tunnel row open at both ends");
    }

    // A ghost's move retries until it moves: every open cell needs an open neighbour.
    void check_no_trap() const {
        for (int row = 0; row < files_.map_rows; ++row)
            for (int column = 0; column < files_.map_columns; ++column)
                require(!open({column, row}) || open({column - 1, row}) ||
                            open({column + 1, row}) || open({column, row - 1}) ||
                            open({column, row + 1}),
                        "an open cell of glompa.zmp has no open neighbour");
    }

    // The players can clear the maze: every pellet lies where they can walk from their start,
    // through the tunnel too.
    void check_pellets_reachable() const {
        const int cols = files_.map_columns, cells = cols * files_.map_rows;
        std::vector<bool> seen(size_t(cells), false);
        std::queue<cell> next;
        next.push(player_starts[0]);
        seen[size_t(player_starts[0].row * cols + player_starts[0].column)] = true;
        while (!next.empty()) {
            const cell c = next.front();
            next.pop();
            const cell around[4] = {{(c.column + 1) % cols, c.row},
                                    {(c.column + cols - 1) % cols, c.row},
                                    {c.column, c.row - 1},
                                    {c.column, c.row + 1}};
            for (cell n : around) {
                if (!walkable(n) || seen[size_t(n.row * cols + n.column)]) continue;
                seen[size_t(n.row * cols + n.column)] = true;
                next.push(n);
            }
        }
        int pellets = 0;
        for (int i = 0; i < cells; ++i) {
            const int16_t type = files_.maze.table[size_t(files_.maze.grid[size_t(i)])];
            if (type != pellet_type && type != power_pellet_type) continue;
            ++pellets;
            require(seen[size_t(i)], "a pellet of glompa.zmp cannot be reached");
        }
        require(pellets > 0, "glompa.zmp has no pellet");
    }

    void check_objects() const {
        require(files_.maze.object_count == object_records, "glompa.zmp does not hold 9 records");
        for (int i = 5; i < object_records; ++i) {
            const mapobject &o = files_.maze.objects[size_t(i)];
            require(o.flags != 0 && o.image > 0 && o.image <= last_image &&
                        is_square_tile(files_.figures[size_t(o.image)]),
                    "decoration " + std::to_string(i) + " of glompa.zmp has no image");
        }
    }

  private:
    const read_back &files_;
};

void check_figures(const read_back &files) {
    for (int n = 1; n <= last_figure_image; ++n)
        require(n == 26 || is_square_tile(files.figures[size_t(n)]),
                "glospr.spr lacks image " + std::to_string(n));
}

bool same_objects(const maze_data &a, const maze_data &b) {
    for (int i = 0; i < a.object_count; ++i) {
        const mapobject &x = a.objects[size_t(i)], &y = b.objects[size_t(i)];
        if (x.flags != y.flags || x.x != y.x || x.y != y.y || x.image != y.image) return false;
    }
    return true;
}

// Reads a written map back and checks it holds what was written and what the games need.
void check_map(const fs::path &tile_file, const fs::path &figure_file, const fs::path &map_file,
               const maze_data &written) {
    read_back files;
    read_files(tile_file, figure_file, map_file, files);
    require(files.map_columns == columns && files.map_rows == rows &&
                files.maze.grid == written.grid && files.maze.table == written.table &&
                same_objects(files.maze, written),
            map_file.string() + " reads back changed");
    const palette_bytes colours = maze_palette();
    require(files.tile_palette == colours && files.figure_palette == colours,
            "glotile.spr and glospr.spr do not carry the maze palette");
    check_figures(files);
    const maze_check check(files);
    check.check_size_and_tiles();
    check.check_anchors();
    check.check_no_trap();
    check.check_pellets_reachable();
    check.check_objects();
}

std::vector<owned_block> drawn_images(owned_block (*draw)(int)) {
    std::vector<owned_block> images;
    for (int n = 0; n <= last_image; ++n) images.push_back(draw(n));
    return images;
}

} // namespace

void write_maze_game_files(const fs::path &data_dir, const fs::path &fixture_dir) {
    const palette_bytes colours = maze_palette();
    const fs::path tile_file = data_dir / "glotile.spr", figure_file = data_dir / "glospr.spr",
                   map_file = data_dir / "glompa.zmp";
    write_checked_sprite_file(tile_file, colours, drawn_images(draw_maze_tile));
    write_checked_sprite_file(figure_file, colours, drawn_images(draw_figure_image));

    const maze_data full = build_maze();
    write_map(map_file, full);
    check_map(tile_file, figure_file, map_file, full);

    const fs::path one_pellet_file = fixture_dir / "glompa_one_pellet.zmp";
    const maze_data reduced = one_pellet_maze(full);
    write_map(one_pellet_file, reduced);
    check_map(tile_file, figure_file, one_pellet_file, reduced);
}
