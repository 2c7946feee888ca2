// The generator's content builders: each writes the files of one program, or of a group of
// programs that share them, into the data directory and reads them back to check them.
#pragma once

#include <filesystem>

// little.zfn, the small proportional font of the file selector, the menus and the joystick
// screen.
void write_little_font(const std::filesystem::path &directory);

// invader.spr and invade.pak: the shooting game's sprites and background.
void write_invader_files(const std::filesystem::path &data_dir);

// break.spr and mouse.spr: the brick game's sprites and the animated arrow of the scripted-sprite
// and sprite-cursor demos.
void write_sprite_demo_files(const std::filesystem::path &data_dir);

// munchmap.spr, munchkin.spr and mun.zmp: the tiles, figures and level of the platform games and
// the mini-map.
void write_platform_game_files(const std::filesystem::path &data_dir);

// test1.spr to test4.spr and test1.zmp to test4.zmp: the scrolling set-ups demo's tile sets and
// maps.
void write_scrolling_setup_files(const std::filesystem::path &data_dir);

// anim.spr and anim.zmp: the tile animation demo's tiles and map.
void write_tile_animation_files(const std::filesystem::path &data_dir);

// glotile.spr, glospr.spr and glompa.zmp: the tiles, figures and maze of the maze games; and
// glompa_one_pellet.zmp among the fixtures, the maze with a single pellet for the reload tests.
void write_maze_game_files(const std::filesystem::path &data_dir,
                           const std::filesystem::path &fixture_dir);

// The file selector demo's block files: pictures in the data directory, more in its subdirectory
// "blocks", a directory "save.blk" and a file of another kind, "readme.txt".
void write_selector_blocks(const std::filesystem::path &data_dir);

// zbk1.pcx and zbk2.pcx, the SVGA drawing demo's pictures, and veltrix.bmp, the slide show's
// title picture.
void write_svga_pictures(const std::filesystem::path &data_dir);

// paraspr.spr, paraback.spr, parafron.spr, paramapb.zmp and paramapf.zmp: the parallax demos'
// objects, layers and maps.
void write_parallax_files(const std::filesystem::path &data_dir);

// svgacurs.spr, the mouse cursor of the VESA mode menu demo.
void write_svga_cursor(const std::filesystem::path &data_dir);

// adreel.spr, tolvpic.blk and quenpic.blk: the slide show's glyph font and the two pictures
// over its title picture.
void write_slide_show_files(const std::filesystem::path &data_dir);

// ship.pcx, the far picture of the parallax demo over a picture.
void write_ship_picture(const std::filesystem::path &data_dir);

// zbk.fli and zbk.flc, the animation player's animations, and the player tests' fixtures: more
// animations, each with the frames it must show, and files the player must refuse or stop at.
void write_animation_files(const std::filesystem::path &data_dir,
                           const std::filesystem::path &fixture_dir);

// 3ddemo.pal, mycube.3d, mytri.3d and mycyl.3d: the 3D viewers' palette and shapes.
void write_3d_viewer_files(const std::filesystem::path &data_dir);

// Fixtures of the loader tests (not read by any program): a sprite file, a pak image, a block
// file, the little font, a palette file, a PCX and a BMP picture, each as a plain file and all
// of them in one data library.
void write_loader_fixtures(const std::filesystem::path &fixture_dir);

// zlink.cfg: the serial terminal's five lines (modem init and hang-up commands, bit rate, COM
// port, and an empty IRQ line so that the IRQ comes from the port tables).
void write_link_config(const std::filesystem::path &data_dir);
