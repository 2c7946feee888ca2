// The platform game's tiles: sky bands, back walls, cave and shaft backdrops, and the pieces
// drawn over them (clouds, windows, torches, plants, planks, walls, the elevator car).
#include <algorithm>
#include <cstdlib>

#include "munch_art.h"

namespace {

// Builds one 16x16 platform tile in memory by painting layers, each step overwriting the pixels of
// the one before. draw_tile allocates the block, lets draw_backdrop fill it unless covers_tile
// says the piece hides everything, and then calls the painter of the piece. Pieces that leave gaps
// rely on that order, since the backdrop shows through wherever they write nothing. Colours are
// palette numbers, mostly looked up by hue and shade. The scattered detail comes from generators
// seeded with constants or with the tile's part or top row, so no state passes between calls and
// equal arguments draw equal tiles.
constexpr int size = munch_tile_size;

// 4x4 ordered dither thresholds 0-15.
constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

uint8_t sky(int shade) {
    return master_shade(hue::sky, shade);
}
uint8_t brown(int shade) {
    return master_shade(hue::brown, shade);
}
uint8_t grey(int shade) {
    return master_grey(shade);
}

// Scatters `count` pixels of the colour over the rectangle, the same ones on every run.
void speckle(block *tile, int x1, int y1, int x2, int y2, uint8_t colour, int count,
             uint32_t seed) {
    // The corners are inclusive, hence the + 1 in both extents. Places may repeat, so `count` is
    // the most pixels that change, not an exact number.
    pattern_generator noise(seed);
    for (int i = 0; i < count; ++i) {
        const auto at = noise.place(x2 - x1 + 1, y2 - y1 + 1);
        pixel(tile, x1 + at.x, y1 + at.y) = colour;
    }
}

// ---------------------------------------------------------------------------------------------
// Backdrops

// Band b mixes two neighbouring sky shades half and half; band 0 is one flat colour.
void draw_sky(block *tile, int band) {
    // The integer divisions step the two shades in turn: band 0 gives 8 and 8, band 1 gives 8 and
    // 9, band 2 gives 9 and 9, and band 7 gives 11 and 12. An even band therefore comes out flat
    // and an odd one is dithered.
    const int upper = 8 + band / 2, lower = 8 + (band + 1) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            pixel(tile, x, y) = sky(bayer[y % 4][x % 4] < 8 ? upper : lower);
}

// Dark bricks of a building's inside: 8x4 bricks, every other row shifted by half a brick.
void draw_brick_pattern(block *tile, uint8_t mortar, uint8_t body, uint8_t light, uint8_t dark,
                        uint32_t seed) {
    for (int y = 0; y < size; ++y) {
        // Rows 4-7 and 12-15 are the shifted ones: their upright joints fall at x = 3 and 11
        // instead of 7 and 15. Both brick measures divide 16, so the pattern carries on across
        // tile borders.
        const int shift = (y / 4) % 2 ? 4 : 0;
        for (int x = 0; x < size; ++x) {
            const int bx = (x + shift) % 8, by = y % 4;
            uint8_t colour = body;
            // Mortar is tested first so that the upright joints also cut through the light top row
            // and the dark bottom row of a brick.
            if (by == 3 || bx == 7) {
                colour = mortar;
            } else if (by == 0) {
                colour = light;
            } else if (by == 2) {
                colour = dark;
            }
            pixel(tile, x, y) = colour;
        }
    }
    pattern_generator noise(seed);
    for (int i = 0; i < 14; ++i) {
        const int x = noise.below(size), y = noise.below(size);
        // Only pixels still in the body colour change, so the mortar and the shaded edges stay
        // whole. The last draw happens only on a hit, so changing the pattern above also changes
        // the noise that follows.
        if (pixel(tile, x, y) == body) pixel(tile, x, y) = noise.below(2) ? light : dark;
    }
}

void draw_back_wall(block *tile) {
    draw_brick_pattern(tile, grey(2), brown(3), brown(4), brown(2), 0xB7C1);
}

void draw_cave(block *tile) {
    fill(tile, 0, 0, size - 1, size - 1, brown(2));
    speckle(tile, 0, 0, size - 1, size - 1, brown(3), 30, 0xCA7E);
    speckle(tile, 0, 0, size - 1, size - 1, grey(2), 10, 0xCA7F);
}

// Dark steel with two guide rails and a cross tie.
void draw_shaft(block *tile) {
    fill(tile, 0, 0, size - 1, size - 1, grey(3));
    for (int x : {2, 13}) {
        fill(tile, x, 0, x, size - 1, grey(9));
        // The darker line lies on the inner side of each rail, at x = 3 and x = 12, which leaves
        // columns 4-11 for the cross tie.
        fill(tile, x + (x == 2 ? 1 : -1), 0, x + (x == 2 ? 1 : -1), size - 1, grey(6));
    }
    fill(tile, 4, 7, 11, 8, grey(5));
}

// `band` affects the sky only; the other backdrops look the same at every height.
void draw_backdrop(block *tile, backdrop back, int band) {
    switch (back) {
    case backdrop::sky:
        draw_sky(tile, band);
        break;
    case backdrop::back_wall:
        draw_back_wall(tile);
        break;
    case backdrop::cave:
        draw_cave(tile);
        break;
    case backdrop::shaft:
        draw_shaft(tile);
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Pieces over a backdrop

struct puff {
    // Centre and radius are in pixels of the whole picture, which may span several tiles, not of
    // the single tile being drawn.
    int x, y, radius;
};

// How far a point lies inside a shape made of overlapping puffs, measured up from the bottom
// edge of the puff it is in (-1: outside).
template <size_t count> int depth_in(const puff (&puffs)[count], int x, int y) {
    int depth = -1;
    for (const puff &p : puffs) {
        const int dx = x - p.x, dy = y - p.y;
        // Where puffs overlap, the one whose bottom edge is lowest wins. In the cloud, point (23,
        // 12) is 3 above the bottom of the puff at (18, 8) but 5 above that of the puff at (23,
        // 12), so the depth is 5. Inside a puff the value cannot be negative, which keeps -1 free
        // to mean outside.
        if (dx * dx + dy * dy <= p.radius * p.radius) depth = std::max(depth, p.y + p.radius - y);
    }
    return depth;
}

// A cloud three tiles wide; `part` 0-2 is the tile taken from it.
void draw_cloud(block *tile, int part) {
    constexpr puff puffs[] = {{9, 11, 5}, {18, 8, 7}, {28, 7, 8}, {37, 10, 6}, {23, 12, 5}};
    // The last row is left to the backdrop. Some puffs reach below it, so stopping here gives the
    // cloud a flat underside.
    for (int y = 0; y < size - 1; ++y) {
        for (int x = 0; x < size; ++x) {
            // Moving x by whole tiles lets the three parts sample one 48-pixel picture, so the
            // outline continues across their borders.
            const int depth = depth_in(puffs, x + part * size, y);
            if (depth < 0) continue;
            pixel(tile, x, y) = depth <= 1 ? grey(11) : depth <= 3 ? grey(13) : grey(15);
        }
    }
}

// A round tree top of 3x3 tiles, lit from the top left; `part` is 3 x row + column.
void draw_foliage(block *tile, int part) {
    constexpr puff puffs[] = {{24, 27, 19}, {13, 18, 11}, {35, 18, 11}, {24, 11, 11},
                              {9, 31, 9},   {39, 31, 9},  {24, 38, 9}};
    // The part goes into the seed so that the nine tiles do not repeat the same leaf noise.
    pattern_generator noise(0xF011 + uint32_t(part));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Part 5, for example, is column 2 of row 1, so its pixels are looked up at x + 32 and
            // y + 16.
            const int cx = x + part % 3 * size, cy = y + part / 3 * size;
            const int depth = depth_in(puffs, cx, cy);
            // Drawn before the outside test on purpose: each pixel uses up one number, so the
            // noise at a pixel does not depend on the shape of the tree.
            const int leaf = noise.below(3);
            if (depth < 0) continue;
            // The light falls by one shade for each 16 pixels of cx + cy. At (24, 8) the sum 32
            // gives shades 8 to 10, at (39, 31) the sum 70 gives 6 to 8. The lowest rim gets the
            // fixed shade 4.
            const int light = depth <= 1 ? 4 : 10 - (cx + cy) / 16 + leaf;
            pixel(tile, x, y) = master_shade(hue::green, std::clamp(light, 3, 12));
        }
    }
}

// An arched window on the wall, showing the sky through two bars.
void draw_window(block *tile) {
    for (int y = 2; y <= 13; ++y) {
        for (int x = 3; x <= 12; ++x) {
            // Distances are doubled because the window's middle lies between columns 7 and 8, at x
            // = 7.5. The limit 100 thus means a radius of 5 pixels. Row 2 has dy = -8, so it keeps
            // only columns 5-10.
            const int dx = 2 * x - 15, dy = 2 * (y - 6);
            const bool inside_arch = y >= 6 || dx * dx + dy * dy <= 100;
            if (!inside_arch) continue;
            const bool frame = x == 3 || x == 12 || y == 13 || (y < 6 && dx * dx + dy * dy > 60);
            pixel(tile, x, y) = frame ? grey(9) : sky(y < 8 ? 12 : 10);
        }
    }
    // The bars go over the finished panes, and the sill below reaches one pixel past the frame on
    // each side.
    fill(tile, 7, 4, 8, 12, grey(4));
    fill(tile, 4, 8, 11, 8, grey(4));
    fill(tile, 2, 14, 13, 14, grey(11));
}

void draw_torch(block *tile) {
    fill(tile, 7, 9, 8, 14, brown(5));
    fill(tile, 5, 9, 10, 10, brown(7));
    constexpr const char *flame[] = {"...o...", "..ooo..", ".oyyyo.", ".oywyo.",
                                     "ooywyoo", ".oyyyo.", "..ooo.."};
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            const char c = flame[y][x];
            // Dots keep what is already there, so the backdrop shows around the flame, whose seven
            // rows end at y = 8, just above the holder.
            if (c == '.') continue;
            pixel(tile, 4 + x, 2 + y) = c == 'o'   ? master_shade(hue::orange, 10)
                                        : c == 'y' ? master_shade(hue::yellow, 11)
                                                   : grey(15);
        }
    }
}

void draw_banner(block *tile) {
    fill(tile, 2, 1, 13, 1, brown(8));
    for (int y = 2; y <= 14; ++y) {
        for (int x = 4; x <= 11; ++x) {
            // The notch widens downwards from the middle: row 12 loses columns 7-8, row 13 loses
            // 6-9 and row 14 loses 5-10, which leaves two points at the outer edges.
            if (y >= 12 && std::abs(2 * x - 15) < 2 * (y - 11)) continue; // the cut at the bottom
            pixel(tile, x, y) =
                x == 4 || x == 11 ? master_shade(hue::red, 6) : master_shade(hue::red, 8);
        }
    }
    for (int y = 4; y <= 9; ++y) {
        // Half widths run 0, 1, 2, 2, 1, 0 over rows 4-9, which makes a diamond centred between
        // columns 7 and 8.
        const int half = y <= 6 ? y - 4 : 9 - y;
        fill(tile, 7 - half, y, 8 + half, y, master_shade(hue::yellow, 11));
    }
}

void draw_tuft(block *tile) {
    // Each entry is a blade's column, its top row and its green shade. The blade runs down to the
    // tile's bottom, with a tip two shades higher: {6, 10, 11} fills rows 10-15, with shade 13 in
    // row 10 and 11 below.
    constexpr int blades[][3] = {{1, 11, 9}, {3, 9, 10},   {4, 12, 8}, {6, 10, 11},
                                 {8, 8, 9},  {10, 11, 10}, {13, 9, 8}, {14, 12, 11}};
    for (const auto &blade : blades) {
        for (int y = blade[1]; y < size; ++y) {
            const int lean = (size - 1 - y) / 4;
            pixel(tile, blade[0] + (blade[0] < 8 ? -lean : lean) / 2, y) =
                master_shade(hue::green, y == blade[1] ? blade[2] + 2 : blade[2]);
        }
    }
    fill(tile, 11, 7, 11, 7, master_shade(hue::pink, 11));
    fill(tile, 10, 8, 12, 8, master_shade(hue::pink, 9));
    fill(tile, 11, 8, 11, 8, master_shade(hue::yellow, 12));
}

void draw_trunk(block *tile) {
    for (int y = 0; y < size; ++y) {
        for (int x = 5; x <= 10; ++x) {
            const bool edge = x == 5 || x == 10;
            // The grain moves one column to the left every three rows, from x = 8 in rows 0-2 to x
            // = 7 in rows 3-5, and never touches the edge columns.
            pixel(tile, x, y) = edge ? brown(4) : (x + y / 3) % 4 == 0 ? brown(5) : brown(7);
        }
    }
}

void draw_grate(block *tile) {
    // The 3 and 7 are palette numbers themselves, not shades. Pairs of rows alternate, giving 8
    // rows or 128 pixels of each; the equal count holds only while the size is a multiple of 4.
    for (int y = 0; y < size; ++y) fill(tile, 0, y, size - 1, y, (y / 2) % 2 ? 3 : 7);
}

void draw_plank(block *tile) {
    fill(tile, 0, 0, size - 1, 0, brown(11));
    fill(tile, 0, 1, size - 1, 3, brown(9));
    fill(tile, 0, 4, size - 1, 4, brown(5));
    for (int x : {1, 6, 10}) fill(tile, x, 2, x + 2, 2, brown(7));
    // The nails come after the grain because the left one sits in the middle of the first grain
    // mark.
    for (int x : {2, 13}) pixel(tile, x, 2) = grey(4);
    for (int x : {3, 12}) {
        fill(tile, x, 5, x, 7, brown(5));
        pixel(tile, x + (x == 3 ? 1 : -1), 5) = brown(5);
    }
}

void draw_ledge(block *tile) {
    fill(tile, 0, 0, size - 1, 0, grey(13));
    fill(tile, 0, 1, size - 1, 3, grey(10));
    fill(tile, 0, 4, size - 1, 4, grey(6));
    speckle(tile, 0, 1, size - 1, 3, grey(8), 8, 0x1ED6);
    // The joint is drawn after the speckles so that none of them interrupts it.
    fill(tile, 7, 1, 7, 3, grey(7));
    fill(tile, 1, 5, 14, 5, grey(4));
}

// ---------------------------------------------------------------------------------------------
// Walls: pieces that cover the whole tile

void draw_stone(block *tile) {
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int bx = x % 8, by = y % 8;
            uint8_t colour = grey(9);
            if (bx == 0 || by == 0) colour = grey(12);
            // The dark edge is tested last and wins at the corners where both apply, such as bx =
            // 0 with by = 7.
            if (bx == 7 || by == 7) colour = grey(5);
            pixel(tile, x, y) = colour;
        }
    }
    speckle(tile, 1, 1, 14, 14, grey(8), 10, 0x5701);
    speckle(tile, 1, 1, 14, 14, grey(10), 8, 0x5702);
}

// `top` is the first row of earth; rows above it are left alone. It also enters the seeds, so
// plain earth (top 0) and the earth under grass (top 4) get different scatters.
void draw_earth(block *tile, int top) {
    fill(tile, 0, top, size - 1, size - 1, brown(6));
    speckle(tile, 0, top, size - 1, size - 1, brown(4), 22, 0xEA27 + uint32_t(top));
    speckle(tile, 0, top, size - 1, size - 1, brown(8), 12, 0xEA28 + uint32_t(top));
    speckle(tile, 0, top, size - 1, size - 1, grey(8), 4, 0xEA29 + uint32_t(top));
}

void draw_grass_earth(block *tile) {
    draw_earth(tile, 4);
    // The grass overlaps the first earth row, so this must follow draw_earth or speckles would
    // show in row 4.
    fill(tile, 0, 0, size - 1, 4, master_shade(hue::green, 9));
    pattern_generator noise(0x6A55);
    for (int x = 0; x < size; ++x) {
        pixel(tile, x, 0) = master_shade(hue::green, 11);
        // A root value of 4 adds no root, 5 darkens row 4, and 6 darkens rows 4 and 5, which makes
        // the lower edge of the grass uneven.
        const int root = 4 + noise.below(3);
        for (int y = 4; y < root; ++y) pixel(tile, x, y) = master_shade(hue::green, 6);
        if (noise.below(3) == 0) pixel(tile, x, 2) = master_shade(hue::lime, 10);
    }
}

void draw_bedrock(block *tile) {
    fill(tile, 0, 0, size - 1, size - 1, grey(4));
    speckle(tile, 0, 0, size - 1, size - 1, grey(6), 20, 0xBED1);
    speckle(tile, 0, 0, size - 1, size - 1, master_shade(hue::violet, 3), 16, 0xBED2);
    // The two cracks are drawn last so that the speckles cannot break them.
    for (int i = 0; i < 6; ++i) pixel(tile, 3 + i, 5 + i / 2) = grey(2);
    for (int i = 0; i < 5; ++i) pixel(tile, 12 - i / 2, 9 + i) = grey(2);
}

void draw_crate(block *tile) {
    fill(tile, 0, 0, size - 1, size - 1, brown(7));
    for (int y = 4; y < size; y += 4) fill(tile, 1, y, size - 2, y, brown(5));
    for (int i = 1; i < size - 1; ++i) pixel(tile, i, i) = brown(10);
    // The frame covers the ends of the seams and of the diagonal brace. Its sides are drawn after
    // the top and bottom, so they own the corners.
    fill(tile, 0, 0, size - 1, 1, brown(10));
    fill(tile, 0, size - 2, size - 1, size - 1, brown(4));
    fill(tile, 0, 0, 1, size - 1, brown(9));
    fill(tile, size - 2, 0, size - 1, size - 1, brown(5));
}

// The car: a steel plate with a hazard stripe on top of a riveted box.
void draw_car(block *tile) {
    fill(tile, 0, 0, size - 1, 1, grey(14));
    for (int x = 0; x < size; ++x) {
        for (int y = 2; y <= 4; ++y) {
            // Pixels with equal x + y share a colour, which gives slanted stripes three pixels
            // wide: in row 2, x = 0 is yellow and x = 1-3 are dark.
            pixel(tile, x, y) = ((x + y) / 3) % 2 ? grey(2) : master_shade(hue::yellow, 11);
        }
    }
    fill(tile, 0, 5, size - 1, 13, grey(8));
    fill(tile, 0, 5, 0, 13, grey(11));
    fill(tile, size - 1, 5, size - 1, 13, grey(5));
    for (int x : {3, 12})
        for (int y : {7, 11}) pixel(tile, x, y) = grey(13);
    fill(tile, 0, 14, size - 1, 15, grey(4));
}

// A chrome column under a raised car, on the shaft's rails.
void draw_piston(block *tile) {
    constexpr int shades[] = {7, 10, 13, 14, 11, 8};
    // The column fills only x = 5-10, and the collar below only 4-11, so the shaft's rails stay
    // visible on both sides.
    for (int x = 0; x < 6; ++x) fill(tile, 5 + x, 0, 5 + x, size - 1, grey(shades[x]));
    fill(tile, 4, 12, 11, 13, grey(6));
}

} // namespace

tile_class class_of(tile_piece piece) {
    if (piece == tile_piece::plank || piece == tile_piece::ledge) return tile_class::platform;
    // This depends on the order of the enum: a new piece placed before brick counts as empty, and
    // one placed from brick on counts as a wall.
    return piece >= tile_piece::brick ? tile_class::wall : tile_class::empty;
}

bool covers_tile(tile_piece piece) {
    // Class and cover differ for two pieces: the grate is empty yet fills its tile, and the piston
    // is a wall yet leaves its sides open. A piece with gaps must return false here, or draw_tile
    // paints no backdrop behind them.
    return piece == tile_piece::grate ||
           (class_of(piece) == tile_class::wall && piece != tile_piece::piston);
}

owned_block draw_tile(backdrop back, int band, tile_piece piece, int part) {
    owned_block tile = new_block(size, size);
    // A plain pointer for the painters; `tile` keeps ownership and hands it to the caller on
    // return.
    block *t = tile.get();
    if (!covers_tile(piece)) draw_backdrop(t, back, band);
    switch (piece) {
    case tile_piece::none:
        break;
    case tile_piece::cloud:
        // Only clouds and foliage read `part`; for the other pieces it has no effect.
        draw_cloud(t, part);
        break;
    case tile_piece::window:
        draw_window(t);
        break;
    case tile_piece::torch:
        draw_torch(t);
        break;
    case tile_piece::banner:
        draw_banner(t);
        break;
    case tile_piece::tuft:
        draw_tuft(t);
        break;
    case tile_piece::trunk:
        draw_trunk(t);
        break;
    case tile_piece::foliage:
        draw_foliage(t, part);
        break;
    case tile_piece::grate:
        draw_grate(t);
        break;
    case tile_piece::plank:
        draw_plank(t);
        break;
    case tile_piece::ledge:
        draw_ledge(t);
        break;
    case tile_piece::brick:
        // The same pattern as the back wall, but in red with pale mortar and its own seed.
        draw_brick_pattern(t, grey(10), master_shade(hue::red, 7), master_shade(hue::red, 9),
                           master_shade(hue::red, 5), 0xB21C);
        break;
    case tile_piece::stone:
        draw_stone(t);
        break;
    case tile_piece::grass_earth:
        draw_grass_earth(t);
        break;
    case tile_piece::earth:
        draw_earth(t, 0);
        break;
    case tile_piece::bedrock:
        draw_bedrock(t);
        break;
    case tile_piece::crate:
        draw_crate(t);
        break;
    case tile_piece::car:
        draw_car(t);
        break;
    case tile_piece::piston:
        draw_piston(t);
        break;
    }
    return tile;
}
