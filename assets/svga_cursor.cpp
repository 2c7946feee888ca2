// svgacurs.spr, the mouse cursor that the VESA mode menu demo draws itself over random lines:
// a white arrow with a black outline, its tip at the top-left pixel, in image 0, with the
// master palette, whose ramps give the lines their colours.
#include "builders.h"
#include "sprite_drawing.h"

namespace {

uint8_t arrow_colour(char letter) {
    return letter == 'X' ? master_grey(1) : letter == 'o' ? uint8_t(15) : 0;
}

} // namespace

void write_svga_cursor(const std::filesystem::path &data_dir) {
    std::vector<owned_block> images;
    images.push_back(drawn_image(arrow_shape, arrow_colour));
    write_checked_sprite_file(data_dir / "svgacurs.spr", master_palette(), images);
}
