/*
 * Turns text drawings into blocks and proves sprite files by a round trip. Drawings become owned
 * blocks, which callers gather in a vector indexed by image number. The writer lends those blocks
 * to the toolkit, reads the file into separate blocks and compares the two sets.
 */
#include "sprite_drawing.h"

#include <cstring>

#include "generator_support.h"

// The first row sets the width, so there must be at least one row.
owned_block drawn_image(const picture_rows &rows, uint8_t (*colour_of_letter)(char)) {
    const int width = int(std::strlen(rows.front())), height = int(rows.size());
    owned_block image = new_block(width, height);
    for (int y = 0; y < height; ++y) {
        // Checked before the row is indexed, since a shorter one would be read past its end.
        require(int(std::strlen(rows[size_t(y)])) == width, "a sprite drawing has uneven rows");
        for (int x = 0; x < width; ++x)
            pixel(image.get(), x, y) = colour_of_letter(rows[size_t(y)][x]);
    }
    return image;
}

const picture_rows arrow_shape = {
    "X...............", "XX..............", "XoX.............", "XooX............",
    "XoooX...........", "XooooX..........", "XoooooX.........", "XooooooX........",
    "XoooooooX.......", "XooooooooX......", "XoooooXXXXX.....", "XooXooX.........",
    "XoX.XooX........", "XX..XooX........", "X....XooX.......", ".....XXXX.......",
};

bool has_ink(const block *image) {
    const uint8_t *pixels = block_pixels(image);
    for (int i = 0; i < image->width * image->height; ++i)
        if (pixels[i] != 0) return true;
    return false;
}

void write_checked_sprite_file(const std::filesystem::path &path, const palette_bytes &colours,
                               const std::vector<owned_block> &images) {
    const int count = int(images.size());
    std::vector<block *> table(images.size());
    // Borrowed pointers: the images vector keeps ownership, and unset entries go in as null.
    for (int n = 0; n < count; ++n) table[size_t(n)] = images[size_t(n)].get();
    // The last index is inclusive: 31 images are stored as 0 to 30.
    require(zstoresprites(colours.data(), path.c_str(), table.data(), 0, count - 1) == 0,
            "cannot write " + path.string());

    palette_bytes read_colours{};
    std::vector<block *> read_table(images.size(), nullptr);
    zfetchsprites(read_colours.data(), path.c_str(), read_table.data(), 0, count - 1);
    bool same = read_colours == colours;
    for (int n = 0; n < count; ++n)
        same = same && same_block(read_table[size_t(n)], table[size_t(n)]);
    // The blocks read back have no owner, so they are released before a mismatch can throw.
    zdiscardsprites(read_table.data(), 0, count - 1);
    require(same, path.string() + " reads back changed");
}
