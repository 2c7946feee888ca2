// Fixtures of the loader tests: one file for each loader of blocks, fonts, sprite files, pak
// images, palette files, PCX and BMP pictures, written with the toolkit's writers, and a data
// library holding them all behind a password that the tests know.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "builders.h"
#include "drawing.h"
#include "generator_support.h"
#include "library_writer.h"

namespace {

namespace fs = std::filesystem;

constexpr char library_name[] = "loaders.lib";
constexpr char library_password[] = "Kestrel7";
constexpr int32_t library_seed = 19940301;
constexpr const char *member_names[] = {"fixture.spr", "fixture.pak", "fixture.blk", "little.zfn",
                                        "fixture.pal", "fixture.pcx", "fixture.bmp"};
constexpr int sprite_count = 6;

std::string text(const fs::path &path) {
    return path.string();
}

// Diagonal stripes of one ramp, each image its own size; image 2 is left out.
std::vector<owned_block> sprite_images() {
    const int sizes[sprite_count][2] = {{8, 8}, {16, 12}, {0, 0}, {5, 3}, {1, 1}, {20, 10}};
    std::vector<owned_block> images(sprite_count);
    for (int n = 0; n < sprite_count; ++n) {
        if (sizes[n][0] == 0) continue;
        images[size_t(n)] = new_block(sizes[n][0], sizes[n][1]);
        block *image = images[size_t(n)].get();
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x) {
                pixel(image, x, y) = master_shade(hue(n), (x + y) % 16);
            }
        }
    }
    return images;
}

void write_sprite_fixture(const fs::path &path) {
    const palette_bytes colours = master_palette();
    std::vector<owned_block> images = sprite_images();
    block *table[sprite_count];
    for (int n = 0; n < sprite_count; ++n) table[n] = images[size_t(n)].get();
    require(zstoresprites(colours.data(), text(path).c_str(), table, 0, sprite_count - 1) == 0,
            "cannot write " + text(path));
    palette_bytes read_colours{};
    block *read_table[sprite_count] = {};
    zfetchsprites(read_colours.data(), text(path).c_str(), read_table, 0, sprite_count - 1);
    bool same = read_colours == colours;
    for (int n = 0; n < sprite_count; ++n) same = same && same_block(read_table[n], table[n]);
    zdiscardsprites(read_table, 0, sprite_count - 1);
    require(same, text(path) + " reads back changed");
}

// A sky of long runs over a band of noise, so that the file holds runs, literal groups and
// single pixels.
owned_block pak_picture() {
    owned_block picture = new_block(64, 40);
    pattern_generator noise(0x5eed);
    for (int y = 0; y < picture->height; ++y) {
        for (int x = 0; x < picture->width; ++x) {
            pixel(picture.get(), x, y) =
                y < 24 ? master_shade(hue::sky, y / 2) : master_shade(hue::brown, noise.below(16));
        }
    }
    return picture;
}

void write_pak_fixture(const fs::path &path) {
    const owned_block picture = pak_picture();
    require(zstorepak(text(path).c_str(), picture.get()) == 0, "cannot write " + text(path));
    const owned_block read(zfetchpak(text(path).c_str()));
    require(same_block(read.get(), picture.get()), text(path) + " reads back changed");
}

void write_block_fixture(const fs::path &path) {
    const owned_block picture = new_block(24, 16);
    for (int y = 0; y < picture->height; ++y) {
        for (int x = 0; x < picture->width; ++x) {
            pixel(picture.get(), x, y) = master_shade(hue((x / 4 + y / 4) % 14), y % 16);
        }
    }
    write_checked_block(path, picture.get());
}

void write_palette_fixture(const fs::path &path) {
    const palette_bytes colours = master_palette();
    zwritepalfile(text(path).c_str(), colours.data());
    palette_bytes read_colours{};
    zreadpalfile(text(path).c_str(), read_colours.data());
    require(read_colours == colours, text(path) + " reads back changed");
}

// Every member must come out of the library exactly as its plain file lies on disk.
void require_library_serves(const fs::path &path, const std::vector<library_member> &members) {
    zuselibrary(text(path).c_str());
    zgivepassword(library_password);
    bool same = true;
    for (const library_member &member : members) {
        uint8_t *data = lib2buf(member.name.c_str());
        same = same && data && std::equal(member.data.begin(), member.data.end(), data);
        free(data);
    }
    zuselibrary(nullptr);
    require(same, "a member of " + text(path) + " reads back changed");
}

} // namespace

void write_loader_fixtures(const fs::path &fixture_dir) {
    write_sprite_fixture(fixture_dir / member_names[0]);
    write_pak_fixture(fixture_dir / member_names[1]);
    write_block_fixture(fixture_dir / member_names[2]);
    write_little_font(fixture_dir);
    write_palette_fixture(fixture_dir / member_names[4]);
    // The pak fixture's picture again, as a PCX and a BMP picture.
    write_checked_picture(fixture_dir / member_names[5], pak_picture().get(), zstorepcx, zfetchpcx);
    write_checked_picture(fixture_dir / member_names[6], pak_picture().get(), zstorebmp, zfetchbmp);

    std::vector<library_member> members;
    for (const char *name : member_names) {
        members.push_back({name, read_file_bytes(fixture_dir / name)});
    }
    const fs::path library = fixture_dir / library_name;
    write_file_bytes(library, library_file_bytes(library_password, library_seed, members));
    require_library_serves(library, members);
}
