// Turns gzip-compressed PSF1 console fonts that carry a Unicode table into the C++ source of the
// virtual PC's character sets (fonts/font_data.h): the 8x8 ROM set for codes 0-127 and the 8x16
// text-mode set for all 256 codes, both in the CP437 order. The build runs it.
//
//   font_converter OUTPUT.cpp --rom FONT.psf.gz... --text FONT.psf.gz...
//
// A code takes its glyph from the first font of its list that has one for the code's Unicode
// character or one of its look-alikes; a code that no font has stays blank.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// CP437 codes as Unicode characters, with the graphic symbols of the control codes. Code 0 has
// no glyph.
constexpr std::array<uint16_t, 256> cp437_unicode = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Characters that fonts often hold in place of the exact CP437 one.
const std::map<int, std::vector<uint16_t>> look_alikes = {
    {0x10, {0x25B6}},         {0x11, {0x25C0}}, {0xE1, {0x03B2}}, {0xE6, {0x03BC}},
    {0xED, {0x03D5, 0x2205}}, {0xEE, {0x2208}}, {0xFF, {0x0020}},
};

constexpr uint8_t psf1_magic[2] = {0x36, 0x04};
constexpr uint8_t psf1_512_glyphs = 0x01;
constexpr uint8_t psf1_has_table = 0x02;
constexpr uint16_t table_sequence_start = 0xFFFE;
constexpr uint16_t table_glyph_end = 0xFFFF;

struct console_font {
    std::string path;
    int height = 0;
    std::vector<uint8_t> glyphs;      // height bytes a glyph
    std::map<uint16_t, int> glyph_of; // Unicode character -> glyph number
};

std::optional<std::vector<uint8_t>> read_gzip_file(const std::string &path) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    std::vector<uint8_t> data;
    uint8_t chunk[16384];
    int got = 0;
    while ((got = gzread(file, chunk, sizeof chunk)) > 0)
        data.insert(data.end(), chunk, chunk + got);
    const bool failed = got < 0;
    gzclose(file);
    if (failed) return std::nullopt;
    return data;
}

// Reads the Unicode table after the glyphs: per glyph, single characters, then optional
// sequences (ignored), then an end mark.
bool read_unicode_table(const std::vector<uint8_t> &data, size_t offset, int glyph_count,
                        console_font &font) {
    int glyph = 0;
    bool in_sequence = false;
    while (glyph < glyph_count) {
        if (offset + 2 > data.size()) return false;
        const auto character = static_cast<uint16_t>(data[offset] | data[offset + 1] << 8);
        offset += 2;
        if (character == table_glyph_end) {
            ++glyph;
            in_sequence = false;
        } else if (character == table_sequence_start) {
            in_sequence = true;
        } else if (!in_sequence) {
            font.glyph_of.emplace(character, glyph);
        }
    }
    return true;
}

std::optional<console_font> load_console_font(const std::string &path, std::string &error) {
    const auto data = read_gzip_file(path);
    if (!data) {
        error = "cannot read";
        return std::nullopt;
    }
    if (data->size() < 4 || (*data)[0] != psf1_magic[0] || (*data)[1] != psf1_magic[1]) {
        error = "not a PSF1 font";
        return std::nullopt;
    }
    const uint8_t mode = (*data)[2];
    console_font font{path, (*data)[3], {}, {}};
    const int glyph_count = (mode & psf1_512_glyphs) ? 512 : 256;
    const size_t glyph_bytes = static_cast<size_t>(glyph_count) * font.height;
    if (!(mode & psf1_has_table) || data->size() < 4 + glyph_bytes) {
        error = "no Unicode table or truncated glyphs";
        return std::nullopt;
    }
    font.glyphs.assign(data->begin() + 4, data->begin() + 4 + glyph_bytes);
    if (!read_unicode_table(*data, 4 + glyph_bytes, glyph_count, font)) {
        error = "truncated Unicode table";
        return std::nullopt;
    }
    return font;
}

std::vector<uint16_t> candidates_of(int code) {
    std::vector<uint16_t> characters{cp437_unicode[code]};
    if (const auto found = look_alikes.find(code); found != look_alikes.end()) {
        characters.insert(characters.end(), found->second.begin(), found->second.end());
    }
    return characters;
}

const uint8_t *find_glyph(const std::vector<console_font> &fonts, int code) {
    if (code == 0) return nullptr;
    for (uint16_t character : candidates_of(code)) {
        for (const console_font &font : fonts) {
            const auto found = font.glyph_of.find(character);
            if (found != font.glyph_of.end()) return &font.glyphs[found->second * font.height];
        }
    }
    return nullptr;
}

void write_character_set(FILE *out, const char *name, const std::vector<console_font> &fonts,
                         int codes, int height) {
    std::fprintf(out, "const uint8_t %s[%d][%d] = {\n", name, codes, height);
    for (int code = 0; code < codes; ++code) {
        const uint8_t *glyph = find_glyph(fonts, code);
        if (glyph == nullptr && code != 0 && code != 0x20) {
            std::fprintf(stderr, "font_converter: %s: no glyph for code %02Xh, left blank\n", name,
                         code);
        }
        std::fprintf(out, "    {");
        for (int row = 0; row < height; ++row) {
            std::fprintf(out, "%s0x%02X", row ? ", " : "", glyph ? glyph[row] : 0);
        }
        std::fprintf(out, "}, // %02Xh\n", code);
    }
    std::fprintf(out, "};\n\n");
}

struct arguments {
    std::string output;
    std::vector<std::string> rom_fonts;
    std::vector<std::string> text_fonts;
};

std::optional<arguments> parse_arguments(int argc, char **argv) {
    if (argc < 2) return std::nullopt;
    arguments parsed{argv[1], {}, {}};
    std::vector<std::string> *list = nullptr;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--rom") {
            list = &parsed.rom_fonts;
        } else if (argument == "--text") {
            list = &parsed.text_fonts;
        } else if (list == nullptr) {
            return std::nullopt;
        } else {
            list->push_back(argument);
        }
    }
    if (parsed.rom_fonts.empty() || parsed.text_fonts.empty()) return std::nullopt;
    return parsed;
}

std::optional<std::vector<console_font>> load_fonts(const std::vector<std::string> &paths,
                                                    int height) {
    std::vector<console_font> fonts;
    for (const std::string &path : paths) {
        std::string error;
        auto font = load_console_font(path, error);
        if (font && font->height != height)
            error = "glyphs are not " + std::to_string(height) + " rows";
        if (!error.empty()) {
            std::fprintf(stderr, "font_converter: %s: %s\n", path.c_str(), error.c_str());
            return std::nullopt;
        }
        fonts.push_back(std::move(*font));
    }
    return fonts;
}

bool write_source(const std::string &path, const std::vector<console_font> &rom,
                  const std::vector<console_font> &text) {
    FILE *out = std::fopen(path.c_str(), "w");
    if (out == nullptr) return false;
    std::fprintf(out, "// Generated by font_converter from console fonts; do not edit.\n");
    std::fprintf(out, "#include \"fonts/font_data.h\"\n\nnamespace virtual_pc {\n\n");
    write_character_set(out, "rom_font_8x8", rom, 128, 8);
    write_character_set(out, "text_font_8x16", text, 256, 16);
    std::fprintf(out, "} // namespace virtual_pc\n");
    return std::fclose(out) == 0;
}

} // namespace

int main(int argc, char **argv) {
    const auto parsed = parse_arguments(argc, argv);
    if (!parsed) {
        std::fprintf(stderr, "usage: font_converter OUTPUT.cpp --rom FONT... --text FONT...\n");
        return 2;
    }
    const auto rom = load_fonts(parsed->rom_fonts, 8);
    const auto text = load_fonts(parsed->text_fonts, 16);
    if (!rom || !text) return 1;
    if (!write_source(parsed->output, *rom, *text)) {
        std::fprintf(stderr, "font_converter: cannot write %s\n", parsed->output.c_str());
        return 1;
    }
    return 0;
}
