// The data-file generator: draws the example programs' data files and writes them with the
// toolkit's own writers into the data directory, and the loader tests' fixtures into their own
// directory. Every run writes the same bytes.
#include <cstdio>
#include <exception>

#include "builders.h"

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s <data directory> <fixture directory>\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path data_dir = argv[1], fixture_dir = argv[2];
        std::filesystem::create_directories(data_dir);
        std::filesystem::create_directories(fixture_dir);
        write_little_font(data_dir);
        write_invader_files(data_dir);
        write_sprite_demo_files(data_dir);
        write_platform_game_files(data_dir);
        write_scrolling_setup_files(data_dir);
        write_tile_animation_files(data_dir);
        write_maze_game_files(data_dir, fixture_dir);
        write_selector_blocks(data_dir);
        write_svga_pictures(data_dir);
        write_parallax_files(data_dir);
        write_svga_cursor(data_dir);
        write_slide_show_files(data_dir);
        write_ship_picture(data_dir);
        write_3d_viewer_files(data_dir);
        write_link_config(data_dir);
        write_loader_fixtures(fixture_dir);
        write_animation_files(data_dir, fixture_dir);
    } catch (const std::exception &error) {
        fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
