// The platform game's object images: the figure in a red cap (four steps to the right, the same
// mirrored to the left), the purple gobbler creature and five items, drawn as pixel pictures.
#include <string>
#include <utility>

#include "generator_support.h"
#include "munch_art.h"

namespace {

// Both the width and the height of a picture: the array type below fixes 16 row strings, and each
// is read for 16 letters.
constexpr int size = munch_tile_size;

using picture = const char *[size];

// The colour of a letter of a picture; '.' is colour 0, transparent.
uint8_t colour_of(char letter) {
    // Case matters here. R and r, S and s, Y and y, V and v, C and c are pairs of one hue, the
    // small letter taking the lower shade number, for instance red 9 and red 6. Other letters do
    // not pair this way: H is pink while h is red 12, and k, W, P and T are greys.
    const std::pair<char, uint8_t> legend[] = {
        {'k', master_grey(2)},
        {'W', master_grey(15)},
        {'P', master_grey(1)},
        {'T', master_grey(14)},
        {'R', master_shade(hue::red, 9)},
        {'h', master_shade(hue::red, 12)},
        {'r', master_shade(hue::red, 6)},
        {'M', master_shade(hue::red, 3)},
        {'S', master_shade(hue::skin, 10)},
        {'s', master_shade(hue::skin, 7)},
        {'B', master_shade(hue::blue, 10)},
        {'Y', master_shade(hue::yellow, 11)},
        {'y', master_shade(hue::yellow, 7)},
        {'N', master_shade(hue::brown, 8)},
        {'F', master_shade(hue::brown, 3)},
        {'V', master_shade(hue::violet, 9)},
        {'v', master_shade(hue::violet, 6)},
        {'L', master_shade(hue::violet, 12)},
        {'G', master_shade(hue::orange, 9)},
        {'C', master_shade(hue::cyan, 11)},
        {'c', master_shade(hue::cyan, 7)},
        {'H', master_shade(hue::pink, 10)},
    };
    // A plain search from the top, so if a letter were entered twice its first entry would count.
    for (const auto &[known, colour] : legend)
        if (known == letter) return colour;
    // The dot has no entry and ends up here, as does any letter missing from the legend. A picture
    // that uses a new letter therefore needs a legend entry as well, or those pixels come out
    // transparent.
    return 0;
}

// clang-format off
// The figure facing right: standing (also step 1), stride (also the jump), passing, stride.
constexpr picture figure_steps[4] = {
    {".....kkkkk......",
     "....kRRhRRk.....",
     "...kRRRRRRRk....",
     "...kRRRRRRRRkk..",
     "...kkkkkRRRRRRk.",
     "...kSSSSkkkkkk..",
     "...kSSSSSSWPk...",
     "...kSSSSSSWPSk..",
     "...ksSSSSSSSk...",
     "....kksSSSkk....",
     "...kBBBBBBBk....",
     "..kSkBBBBBkSk...",
     "...kkBYYBBkk....",
     "....kNNkNNk.....",
     "....kNNkNNk.....",
     "...kFFFkFFFk...."},
    {".....kkkkk......",
     "....kRRhRRk.....",
     "...kRRRRRRRk....",
     "...kRRRRRRRRkk..",
     "...kkkkkRRRRRRk.",
     "...kSSSSkkkkkk..",
     "...kSSSSSSWPk...",
     "...kSSSSSSWPSk..",
     "...ksSSSSSSSk...",
     "....kksSSSkk....",
     "...kBBBBBBBk....",
     "..kSBBBBBBBkSk..",
     "...kkBYYBBkkk...",
     "...kNNk.kNNk....",
     "..kNNk...kNNk...",
     ".kFFk.....kFFFk."},
    {".....kkkkk......",
     "....kRRhRRk.....",
     "...kRRRRRRRk....",
     "...kRRRRRRRRkk..",
     "...kkkkkRRRRRRk.",
     "...kSSSSkkkkkk..",
     "...kSSSSSSWPk...",
     "...kSSSSSSWPSk..",
     "...ksSSSSSSSk...",
     "....kksSSSkk....",
     "...kBBBBBBBk....",
     "....kBBSkBBk....",
     "....kkBYYBkk....",
     ".....kNNNNk.....",
     "......kNNk......",
     ".....kFFFFk....."},
    {".....kkkkk......",
     "....kRRhRRk.....",
     "...kRRRRRRRk....",
     "...kRRRRRRRRkk..",
     "...kkkkkRRRRRRk.",
     "...kSSSSkkkkkk..",
     "...kSSSSSSWPk...",
     "...kSSSSSSWPSk..",
     "...ksSSSSSSSk...",
     "....kksSSSkk....",
     "...kBBBBBBBSk...",
     "..kSkBBBBBBkk...",
     "...kkBYYBBkk....",
     "....kNNkkNNk....",
     "...kNNk..kNNk...",
     "..kFFFk...kFFk.."},
};

// The gobbler facing right, its mouth and feet working as it walks.
constexpr picture creature_steps[4] = {
    {"................",
     "................",
     "......kkkkk.....",
     "....kkVVVVVkk...",
     "...kVLLVVVVVVk..",
     "..kVLVVVVVWWWk..",
     "..kVVVVVVVWPWk..",
     ".kVVVVVVVVVVVVk.",
     ".kVVVVVVkkkkkkk.",
     ".kVVVVVkTMTMTMk.",
     ".kVVVVVkMMMMMMk.",
     ".kvVVVVVkkkkkk..",
     "..kvvvvvvvvvk...",
     "...kkkkkkkkk....",
     "...kGGk..kGGk...",
     "..kGGGk.kGGGk..."},
    {"................",
     "................",
     "......kkkkk.....",
     "....kkVVVVVkk...",
     "...kVLLVVVVVVk..",
     "..kVLVVVVVWWWk..",
     "..kVVVVVVVWPWk..",
     ".kVVVVVVVVVVVVk.",
     ".kVVVVVVVkkkkkk.",
     ".kVVVVVVkTMTMTk.",
     ".kVVVVVVVkkkkkk.",
     ".kvVVVVVVVVVVk..",
     "..kvvvvvvvvvk...",
     "...kkkkkkkkk....",
     "....kGGkkGGk....",
     "...kGGGkGGGk...."},
    {"................",
     "................",
     "................",
     "......kkkkk.....",
     "....kkVVVVVkk...",
     "...kVLLVVVVVVk..",
     "..kVLVVVVVWWWk..",
     "..kVVVVVVVWPWk..",
     ".kVVVVVVVVVVVVk.",
     ".kVVVVVVVVkkkkk.",
     ".kVVVVVVVVVVVVk.",
     ".kvVVVVVVVVVVk..",
     "..kvvvvvvvvvk...",
     "...kkkkkkkkk....",
     ".....kGGGGk.....",
     "....kGGGGGGk...."},
    {"................",
     "................",
     "......kkkkk.....",
     "....kkVVVVVkk...",
     "...kVLLVVVVVVk..",
     "..kVLVVVVVWWWk..",
     "..kVVVVVVVWPWk..",
     ".kVVVVVVVVVVVVk.",
     ".kVVVVVVVkkkkkk.",
     ".kVVVVVVkTMTMTk.",
     ".kVVVVVVVkkkkkk.",
     ".kvVVVVVVVVVVk..",
     "..kvvvvvvvvvk...",
     "...kkkkkkkkk....",
     "..kGGk...kGGk...",
     ".kGGGk..kGGGk..."},
};

// Coin, gem, heart, key and star.
constexpr picture items[item_kinds] = {
    {"................",
     "................",
     "......kkkk......",
     "....kkYYYYkk....",
     "...kYYWYYYYyk...",
     "...kYWYyyYYyk...",
     "..kYYYyYYyYYyk..",
     "..kYYYyYYYYYyk..",
     "..kYYYyYYyYYyk..",
     "..kYYYYyyYYyyk..",
     "...kYYYYYYyyk...",
     "...kyYYYYyyyk...",
     "....kkyyyykk....",
     "......kkkk......",
     "................",
     "................"},
    {"................",
     "................",
     "....kkkkkkkk....",
     "...kWCCWCCCck...",
     "..kCWCCCCCCCck..",
     ".kkkkkkkkkkkkkk.",
     ".kCCWCCCCCCCcck.",
     "..kCCCCCCCCcck..",
     "...kCCCCCCcck...",
     "....kCCCCcck....",
     ".....kCCcck.....",
     "......kcck......",
     ".......kk.......",
     "................",
     "................",
     "................"},
    {"................",
     "................",
     "...kkk....kkk...",
     "..kHHHk..kHHHk..",
     ".kHWWHHkkHHHHHk.",
     ".kHWHHHHHHHHHHk.",
     ".kHHHHHHHHHHHHk.",
     ".kHHHHHHHHHHHrk.",
     "..kHHHHHHHHHrk..",
     "...kHHHHHHHrk...",
     "....kHHHHHrk....",
     ".....kHHHrk.....",
     "......kHrk......",
     ".......kk.......",
     "................",
     "................"},
    {"................",
     "................",
     "................",
     "..kkkk..........",
     ".kYYYYk.........",
     "kYWkkYYk........",
     "kYk..kYkkkkkkkk.",
     "kYk..kYYYYYYYYYk",
     "kYYkkYYkyykyykyk",
     ".kYYYYk.kk.kk.k.",
     "..kkkk..........",
     "................",
     "................",
     "................",
     "................",
     "................"},
    {"................",
     ".......kk.......",
     "......kYYk......",
     "......kYYk......",
     ".....kYWYYk.....",
     "kkkkkkYWYYkkkkkk",
     "kYYYYYYYYYYYYYyk",
     ".kYYYYYYYYYYYyk.",
     "..kYYYYYYYYYyk..",
     "...kYYYYYYYyk...",
     "...kYYYyyYYyk...",
     "..kYYYykkyYYyk..",
     "..kYYyk..kyYyk..",
     ".kYyyk....kyyyk.",
     ".kkkk......kkkk.",
     "................"},
};
// clang-format on

owned_block draw_picture(const picture &rows, bool mirrored) {
    // The image belongs to the caller once returned; each call draws a fresh one, and nothing is
    // kept between calls.
    owned_block image = new_block(size, size);
    // Rows run from the top down and are never flipped, so mirroring leaves the feet on the same
    // bottom line.
    for (int y = 0; y < size; ++y) {
        // The rows are plain character pointers, so the compiler does not compare their lengths
        // with the picture's width. The test has to come before the inner loop, which reads 16
        // letters whatever the row holds and would run past the end of a short one.
        require(std::string(rows[y]).size() == size, "a figure picture row is not 16 wide");
        for (int x = 0; x < size; ++x) {
            // Mirroring changes the target column and not the letter read. In the standing figure
            // the white of the eye is at column 10 and the pupil at 11; mirrored they land at 15 -
            // 10 = 5 and 15 - 11 = 4, so the pupil still lies on the side the figure faces. Dots
            // are written too, as colour 0, so every pixel of the image is set here.
            pixel(image.get(), mirrored ? size - 1 - x : x, y) = colour_of(rows[y][x]);
        }
    }
    return image;
}

} // namespace

// Turns an image number into a picture and a facing. The ranges do not overlap, so the order of
// the tests does not affect the result. Figure and creature each have four drawn steps, used once
// as drawn for facing right and once mirrored for facing left, so an edit to one step changes both
// directions.
owned_block draw_object_image(int number) {
    // Number 1 is both the first step and the standing figure facing right, so the right side
    // needs no separate standing image.
    if (number >= 1 && number <= 4) return draw_picture(figure_steps[number - 1], false);
    // Number 6 gives index 1, the first stride, mirrored.
    if (number >= 5 && number <= 8) return draw_picture(figure_steps[number - 5], true);
    // This has the same pixels as number 5, since both mirror step 0.
    if (number == 9) return draw_picture(figure_steps[0], true); // standing, facing left
    // Number 14 gives index 2, the step with the mouth shut and the body one row lower than in the
    // other three.
    if (number >= 12 && number <= 15) return draw_picture(creature_steps[number - 12], false);
    // The left-facing steps keep the order of the right-facing ones, so a number here is always
    // four above its counterpart: 18 mirrors the picture of 14.
    if (number >= 16 && number <= 19) return draw_picture(creature_steps[number - 16], true);
    // Both limits come from the header: 20 + 5 - 1 makes 24 the last item. The items array takes
    // its length from the same item_kinds, so a further kind needs its picture added along with
    // the larger count.
    if (number >= first_item_image && number <= last_object_image) {
        // The index follows the order of the array, so 23 gives items[3], the key. Items have no
        // facing and are drawn one way only.
        return draw_picture(items[number - first_item_image], false);
    }
    // Reached for 0 and below, for the gap at 10 and 11 between figure and creature, and for
    // numbers above 24. The null stands for an absent image, so a caller has to test the result
    // before using its pixels.
    return nullptr;
}
