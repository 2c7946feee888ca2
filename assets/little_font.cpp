// little.zfn: a small proportional font, 6 rows high (capitals and digits on rows 0-4, small
// letters from row 1, descenders on row 5), for the file selector, the menus and the joystick
// screen.
#include <string>

#include "builders.h"
#include "font_writer.h"
#include "generator_support.h"
#include "zbk.h"

namespace {

// Height of every glyph, drawn or blank, and the size of the row array below;
// require_little_font_fits checks the finished file against it.
constexpr int glyph_rows = 6;
// Makes the advance one more than the ink: 'M' is drawn 5 columns wide and advances 6 pixels.
constexpr int spacing = 1;     // a blank column right of every drawing
constexpr int blank_width = 2; // codes 0-31

// One character drawn as rows of '#' (ink) and '.', all as wide as the first; rows left out at
// the bottom are blank.
struct glyph_drawing {
    // Also the glyph's index in the finished table; little_font_glyphs refuses a code above 127 or
    // a repeated one.
    char code;
    // Rows omitted from the initializer become null pointers, which end the loop in glyph_of. The
    // first row must be present even when it is blank, because its length sets the width: '-'
    // starts with "...".
    const char *rows[glyph_rows];
};

// clang-format off
constexpr glyph_drawing drawings[] = {
    {' ', {"..", "..", "..", "..", ".."}},
    {'!', {"#", "#", "#", ".", "#"}},
    {'"', {"#.#", "#.#"}},
    {'#', {".#.#.", "#####", ".#.#.", "#####", ".#.#."}},
    {'$', {".###", "#.#.", ".##.", ".#.#", "###."}},
    {'%', {"#.#", "..#", ".#.", "#..", "#.#"}},
    {'&', {".#..", "#.#.", ".#..", "#.##", ".##."}},
    {'\'', {"#", "#"}},
    {'(', {".#", "#.", "#.", "#.", ".#"}},
    {')', {"#.", ".#", ".#", ".#", "#."}},
    {'*', {"...", "#.#", ".#.", "#.#"}},
    {'+', {"...", ".#.", "###", ".#."}},
    {',', {"..", "..", "..", "..", ".#", "#."}},
    {'-', {"...", "...", "###"}},
    {'.', {".", ".", ".", ".", "#"}},
    {'/', {"..#", "..#", ".#.", "#..", "#.."}},
    {'0', {".#.", "#.#", "#.#", "#.#", ".#."}},
    {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"##.", "..#", ".#.", "#..", "###"}},
    {'3', {"##.", "..#", ".#.", "..#", "##."}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}},
    {'5', {"###", "#..", "##.", "..#", "##."}},
    {'6', {".##", "#..", "##.", "#.#", ".#."}},
    {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {".#.", "#.#", ".#.", "#.#", ".#."}},
    {'9', {".#.", "#.#", ".##", "..#", "##."}},
    {':', {".", "#", ".", "#", "."}},
    {';', {"..", ".#", "..", ".#", "#."}},
    {'<', {"..#", ".#.", "#..", ".#.", "..#"}},
    {'=', {"...", "###", "...", "###"}},
    {'>', {"#..", ".#.", "..#", ".#.", "#.."}},
    {'?', {"##.", "..#", ".#.", "...", ".#."}},
    {'@', {".##.", "#..#", "#.##", "#...", ".##."}},
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}},
    {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {".##", "#..", "#..", "#..", ".##"}},
    {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}},
    {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'G', {".##.", "#...", "#.##", "#..#", ".##."}},
    {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}},
    {'J', {"..#", "..#", "..#", "#.#", ".#."}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}},
    {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
    {'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}},
    {'O', {".##.", "#..#", "#..#", "#..#", ".##."}},
    {'P', {"##.", "#.#", "##.", "#..", "#.."}},
    {'Q', {".##.", "#..#", "#..#", "#.#.", ".#.#"}},
    {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}},
    {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'W', {"#...#", "#...#", "#.#.#", "##.##", "#...#"}},
    {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},
    {'Z', {"###", "..#", ".#.", "#..", "###"}},
    {'[', {"##", "#.", "#.", "#.", "##"}},
    {'\\', {"#..", "#..", ".#.", "..#", "..#"}},
    {']', {"##", ".#", ".#", ".#", "##"}},
    {'^', {".#.", "#.#"}},
    {'_', {"...", "...", "...", "...", "...", "###"}},
    {'`', {"#.", ".#"}},
    {'a', {"...", ".##", "#.#", "#.#", ".##"}},
    {'b', {"#..", "##.", "#.#", "#.#", "##."}},
    {'c', {"...", ".##", "#..", "#..", ".##"}},
    {'d', {"..#", ".##", "#.#", "#.#", ".##"}},
    {'e', {"...", ".#.", "###", "#..", ".##"}},
    {'f', {".##", "#..", "##.", "#..", "#.."}},
    {'g', {"...", ".##", "#.#", ".##", "..#", "##."}},
    {'h', {"#..", "##.", "#.#", "#.#", "#.#"}},
    {'i', {"#", ".", "#", "#", "#"}},
    {'j', {".#", "..", ".#", ".#", ".#", "#."}},
    {'k', {"#..", "#.#", "##.", "##.", "#.#"}},
    {'l', {"#.", "#.", "#.", "#.", ".#"}},
    {'m', {".....", "##.#.", "#.#.#", "#.#.#", "#.#.#"}},
    {'n', {"...", "##.", "#.#", "#.#", "#.#"}},
    {'o', {"...", ".#.", "#.#", "#.#", ".#."}},
    {'p', {"...", "##.", "#.#", "#.#", "##.", "#.."}},
    {'q', {"...", ".##", "#.#", "#.#", ".##", "..#"}},
    {'r', {"...", ".##", "#..", "#..", "#.."}},
    {'s', {"...", ".##", "#..", "..#", "##."}},
    {'t', {".#.", "###", ".#.", ".#.", "..#"}},
    {'u', {"...", "#.#", "#.#", "#.#", ".##"}},
    {'v', {"...", "#.#", "#.#", "#.#", ".#."}},
    {'w', {".....", "#...#", "#...#", "#.#.#", ".#.#."}},
    {'x', {"....", "#..#", ".##.", ".##.", "#..#"}},
    {'y', {"...", "#.#", "#.#", ".##", "..#", "##."}},
    {'z', {"...", "###", "..#", ".#.", "###"}},
    {'{', {".##", ".#.", "#..", ".#.", ".##"}},
    {'|', {"#", "#", "#", "#", "#", "#"}},
    {'}', {"##.", ".#.", "..#", ".#.", "##."}},
    {'~', {"....", ".#.#", "#.#."}},
    {'\x7f', {"..#..", ".#.#.", "#...#", "#...#", "#####"}},
};
// clang-format on

font_glyph blank_glyph(int width) {
    // Zero means no ink, so a drawing only has to mark its inked pixels. A width of 2 gives 2 x 6
    // = 12 bytes.
    return {width, glyph_rows, std::vector<uint8_t>(size_t(width) * glyph_rows, 0)};
}

font_glyph glyph_of(const glyph_drawing &drawing) {
    const int ink_width = int(std::string(drawing.rows[0]).size());
    font_glyph glyph = blank_glyph(ink_width + spacing);
    // Stops at the first missing row; the rows under it keep the zeros from blank_glyph. The
    // drawing of '"' has two rows, so rows 2-5 stay blank.
    for (int y = 0; y < glyph_rows && drawing.rows[y]; ++y) {
        const std::string row = drawing.rows[y];
        // The inner loop reads ink_width characters from each row, so a shorter row would be read
        // past its end and a longer one cut.
        require(int(row.size()) == ink_width,
                std::string("little.zfn: uneven rows in the glyph of '") + drawing.code + "'");
        for (int x = 0; x < ink_width; ++x) {
            // The stride is glyph.width, not ink_width, which leaves the spacing column untouched.
            // For '!' the width is 2, so the dot in row 4 lands at index 4 x 2 + 0 = 8.
            glyph.ink[size_t(y * glyph.width + x)] = row[size_t(x)] == '#';
        }
    }
    return glyph;
}

// Fills the table in three passes: blanks everywhere, then the drawings over them, then a check
// that no code from the space up was forgotten.
font_glyphs little_font_glyphs() {
    font_glyphs glyphs;
    // Codes 0-31 have no drawings and keep these blanks; a default font_glyph would have width 0,
    // below the format's minimum of 1.
    for (font_glyph &glyph : glyphs) glyph = blank_glyph(blank_width);
    std::array<bool, 128> drawn{};
    for (const glyph_drawing &drawing : drawings) {
        // Going through uint8_t keeps a negative char from turning into a huge index; such a code
        // becomes 128-255 and fails the range test, which runs before drawn is indexed.
        const size_t code = size_t(uint8_t(drawing.code));
        require(code < glyphs.size() && !drawn[code], "little.zfn: a glyph drawn twice");
        drawn[code] = true;
        glyphs[code] = glyph_of(drawing);
    }
    for (size_t code = ' '; code < glyphs.size(); ++code) {
        require(drawn[code], "little.zfn: no glyph for code " + std::to_string(code));
    }
    return glyphs;
}

// What the programs rely on: rows of 6 pixels and a widest 12-character file name within 77.
void require_little_font_fits(const std::filesystem::path &path) {
    font *little = zfetchfont(path.string().c_str());
    require(little != nullptr, "the font loader refuses " + path.string());
    // Of these characters g, j, | and _ have ink on the bottom row.
    const int height = zmeasuretextheight("Agj|_", little);
    // A full 8.3 name in W, one of the widest glyphs: the advances add up to 11 x 6 + 2 = 68
    // pixels.
    const int widest_name = zmeasuretextwidth("WWWWWWWW.WWW", little);
    // Released before the checks below, as a failing require throws and would skip it.
    zdiscardfont(little);
    require(height == glyph_rows, "little.zfn is not 6 rows high");
    require(widest_name <= 77, "little.zfn is too wide for the file selector's names");
}

} // namespace

// The order matters: both checks load the file from disk, so it has to be written first. The first
// compares the glyphs, the second the measured text size.
void write_little_font(const std::filesystem::path &directory) {
    const font_glyphs glyphs = little_font_glyphs();
    const std::filesystem::path path = directory / "little.zfn";
    // The title has exactly 15 characters, so it fills the file's free bytes without cutting or
    // padding.
    write_file_bytes(path, font_file_bytes(glyphs, "ZBK little font"));
    require_font_reads_back(path, glyphs);
    require_little_font_fits(path);
}
