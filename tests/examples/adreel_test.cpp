// Runs the slide show headless and checks what a viewer sees: once the split-screen band is open,
// the first advert page centred in the top 108 lines over the picture rows from address 0 (the
// title picture with the two pictures over it); after a key the display start glides right to
// the second page and after another one down to the third; Enter closes the band and ends the
// show in text mode. And the message of a PC without a VESA BIOS.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "headless_run.h"
#include "machine.h"
#include "run_directory.h"
#include "zbk.h"

namespace {

using colour = std::array<int, 3>;
constexpr int band_rows = 108;

// What the show's files give: the glyphs and the palette sent to the DAC, and the picture
// composed as the program draws it.
class reel_files {
  public:
    reel_files() {
        // Reading with the toolkit starts this process's machine: on the virtual clock, as other
        // cases need it.
        virtual_pc::use_virtual_clock();
        zfetchsprites(palette_, ZBK_DATA_DIR "/adreel.spr", glyphs_, 0, 127);
        uint8_t bmp_palette[768];
        block *title = zfetchbmp(ZBK_DATA_DIR "/veltrix.bmp", bmp_palette);
        picture_.assign(640 * 480, 0);
        paste(title, 0, 0, false);
        zdiscardblock(title);
        for (const auto &[name, x] : {std::pair{ZBK_DATA_DIR "/tolvpic.blk", 0},
                                      std::pair{ZBK_DATA_DIR "/quenpic.blk", 300}}) {
            block *overlay = zfetchblock(name);
            EXPECT_NE(overlay, nullptr) << name;
            paste(overlay, x, 179, true);
            zdiscardblock(overlay);
        }
    }
    ~reel_files() { zdiscardsprites(glyphs_, 0, 127); }

    colour rgb(uint8_t index) const {
        colour c;
        for (int i = 0; i < 3; ++i) {
            const int level = palette_[3 * index + i];
            c[size_t(i)] = level << 2 | level >> 4;
        }
        return c;
    }
    uint8_t picture_at(int x, int y) const { return picture_[size_t(y) * 640 + size_t(x)]; }

    // The band's 640x108 pixels of a page: three lines 36 rows apart, each centred.
    std::vector<uint8_t> page(const std::array<const char *, 3> &lines) const {
        std::vector<uint8_t> band(640 * band_rows, 0);
        for (int line = 0; line < 3; ++line) {
            int total = 0;
            for (const char *c = lines[size_t(line)]; *c; ++c) total += glyphs_[int(*c)]->width;
            int x = 320 - total / 2;
            for (const char *c = lines[size_t(line)]; *c; ++c) {
                const block *g = glyphs_[int(*c)];
                for (int gy = 0; gy < g->height; ++gy)
                    for (int gx = 0; gx < g->width; ++gx)
                        if (const uint8_t p = block_pixels(g)[gy * g->width + gx])
                            band[size_t(line * 36 + gy) * 640 + size_t(x + gx)] = p;
                x += g->width;
            }
        }
        return band;
    }

  private:
    void paste(const block *b, int x, int y, bool transparent) {
        if (b == nullptr) return;
        for (int by = 0; by < b->height; ++by) {
            for (int bx = 0; bx < b->width; ++bx) {
                const uint8_t p = block_pixels(b)[by * b->width + bx];
                if (!transparent || p != 0) picture_[size_t(y + by) * 640 + size_t(x + bx)] = p;
            }
        }
    }

    uint8_t palette_[768]{};
    block *glyphs_[128]{};
    std::vector<uint8_t> picture_;
};

// Pixels of the saved screen that differ from the page in the band and from the picture's rows
// 0-371 below it.
int wrong_pixels(const reel_files &files, const screen_picture &screen,
                 const std::array<const char *, 3> &lines) {
    if (screen.width != 640 || screen.height != 480) return -1;
    const std::vector<uint8_t> band = files.page(lines);
    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const uint8_t index = y < band_rows ? band[size_t(y) * 640 + size_t(x)]
                                                : files.picture_at(x, y - band_rows);
            wrong += screen.at(x, y) != files.rgb(index);
        }
    }
    return wrong;
}

TEST(adreel_run, the_band_opens_on_the_first_page_and_the_pages_glide_on_with_keys) {
    const run_directory directory("adreel");
    const std::string script = "wait-mode 101\nwait 5000\n" + directory.save("open") +
                               "type x\nwait 1000\n" + directory.save("right") +
                               "type x\nwait 3000\n" + directory.save("down") +
                               "type \\n\nwait-mode 3 10000\nwait 200\nquit 4\n";
    const program_run run =
        run_headless(ZBK_BINARY_DIR "/examples/adreel", directory.path(), script);
    EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(run.output, "");
    const reel_files files;
    EXPECT_EQ(wrong_pixels(files, read_picture(directory.picture_path("open")),
                           {"WELCOME TO", "VELTRIX", "BBS"}),
              0);
    EXPECT_EQ(wrong_pixels(files, read_picture(directory.picture_path("right")),
                           {"CALL US ANY TIME", " ", "24 HOURS A DAY"}),
              0);
    EXPECT_EQ(wrong_pixels(files, read_picture(directory.picture_path("down")),
                           {"FILES AND GAMES", "FOR YOUR PC", " "}),
              0);
}

// Without a VESA BIOS the show says so and ends with code 0, the screen untouched.
TEST(adreel_run, a_pc_without_a_vesa_bios_is_told_so) {
    const run_directory directory("adreel");
    const program_run run = run_headless(ZBK_BINARY_DIR "/examples/adreel", directory.path(),
                                         "wait 1000\nquit 5\n", "ZBK_VESA=none");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.output, "VESA driver not found or 640*480*256 not supported.\n");
}

} // namespace
