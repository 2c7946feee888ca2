#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "code_paths.h"
#include "machine.h"
#include "own_process.h"
#include "zbk.h"

namespace {

constexpr int screen_width = 320, screen_height = 200;
constexpr uint8_t untouched = 255; // laid over the screen to see what an output copies

uint8_t scene_at(int x, int y) {
    return static_cast<uint8_t>(193 + (x + 3 * y) % 60);
}

uint8_t *screen() {
    return linear(0xA0000);
}
uint8_t screen_at(int x, int y) {
    return screen()[y * screen_width + x];
}
uint8_t pixel_of(const block *b, int x, int y) {
    return block_pixels(b)[y * b->width + x];
}

struct box {
    int x1, y1, x2, y2;
    bool operator==(const box &) const = default;
};

void PrintTo(const box &b, std::ostream *out) {
    *out << "(" << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << ")";
}

// The one rectangle of screen pixels that an output wrote; {0, 0, -1, -1} when it wrote none.
// Fails the test when the written pixels do not form a single rectangle.
box written_rectangle() {
    box found{screen_width, screen_height, -1, -1};
    int written = 0;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            if (screen_at(x, y) == untouched) continue;
            ++written;
            found = {std::min(found.x1, x), std::min(found.y1, y), std::max(found.x2, x),
                     std::max(found.y2, y)};
        }
    if (written == 0) return {0, 0, -1, -1};
    EXPECT_EQ(written, (found.x2 - found.x1 + 1) * (found.y2 - found.y1 + 1));
    return found;
}

// The screen and both engine buffers showing one patterned scene, and an image table whose
// images the test makes. Every sprite starts with all its bytes zero.
class sprite_stage {
  public:
    sprite_stage() {
        zstartvga();
        for (int y = 0; y < screen_height; ++y)
            for (int x = 0; x < screen_width; ++x) screen()[y * screen_width + x] = scene_at(x, y);
        for (spriterecord &s : spritetable) s = spriterecord{};
        zstartsprites(images);
    }
    ~sprite_stage() {
        zstopsprites();
        for (block *&image : images) zdiscardblock(image), image = nullptr;
    }

    // Image n: width x height pixels of `colour`, or of the colours 1 to 250 in turn, row by
    // row, when colour is 0 (never 0, never the cover colour).
    block *make_image(int n, int width, int height, uint8_t colour = 0) {
        images[n] = zcreateblock(width, height);
        for (int i = 0; i < width * height; ++i)
            block_pixels(images[n])[i] = colour ? colour : static_cast<uint8_t>(1 + i % 250);
        return images[n];
    }

    // A whole frame as the programs run it, with the screen covered before the output.
    void frame(int steps = 0) {
        zwipesprites();
        cover_screen();
        zadvancesprites(steps);
    }
    static void cover_screen() { std::memset(screen(), untouched, screen_width * screen_height); }

    // Whether the screen shows, inside the rectangle, the scene with the sprite's image drawn
    // at (x, y) over it (colour 0 clear).
    ::testing::AssertionResult shows(const box &r, int image, int x, int y) const {
        for (int sy = r.y1; sy <= r.y2; ++sy)
            for (int sx = r.x1; sx <= r.x2; ++sx) {
                uint8_t expected = scene_at(sx, sy);
                const block *b = images[image];
                if (b && sx >= x && sx < x + b->width && sy >= y && sy < y + b->height &&
                    pixel_of(b, sx - x, sy - y) != 0)
                    expected = pixel_of(b, sx - x, sy - y);
                if (screen_at(sx, sy) != expected)
                    return ::testing::AssertionFailure() << "pixel " << sx << "," << sy;
            }
        return ::testing::AssertionSuccess();
    }

    static ::testing::AssertionResult work_buffer_is_the_scene() {
        for (int y = 0; y < screen_height; ++y)
            for (int x = 0; x < screen_width; ++x) {
                if (pixel_of(zspritework, x, y) != scene_at(x, y))
                    return ::testing::AssertionFailure() << "work pixel " << x << "," << y;
            }
        return ::testing::AssertionSuccess();
    }

  private:
    block *images[256] = {};
};

// The drawing tests run on this processor's paste paths and on the baseline ones.
class sprite_drawing : public on_code_paths<> {};
INSTANTIATE_TEST_SUITE_P(paths, sprite_drawing, every_code_path, code_paths_name);

} // namespace

TEST_P(sprite_drawing, copies_only_each_changed_rectangle) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    sprite_stage stage;
    stage.make_image(1, 16, 16);
    zactivatesprite(0, 100, 50, 1);
    stage.frame();
    EXPECT_EQ(written_rectangle(), (box{100, 50, 115, 65}));
    EXPECT_TRUE(stage.shows({100, 50, 115, 65}, 1, 100, 50));

    // One pixel to the right: the old and the new place together, one column wider.
    zwipesprites();
    spritetable[0].x = 101;
    sprite_stage::cover_screen();
    zadvancesprites(0);
    EXPECT_EQ(written_rectangle(), (box{100, 50, 116, 65}));
    EXPECT_TRUE(stage.shows({100, 50, 116, 65}, 1, 101, 50));

    // A sprite that stays where it is gets its own rectangle again, nothing more.
    stage.frame();
    EXPECT_EQ(written_rectangle(), (box{101, 50, 116, 65}));
}

TEST_P(sprite_drawing, clips_sprites_at_the_screen_edges) {
    virtual_pc::use_virtual_clock();
    const struct {
        int x, y;
        box written;
    } cases[] = {
        {-4, -4, {0, 0, 11, 7}},
        {310, 195, {310, 195, 319, 199}},
        {-10, 100, {0, 100, 5, 111}},
        {300, -11, {300, 0, 315, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        sprite_stage stage;
        stage.make_image(1, 16, 12);
        zactivatesprite(0, c.x, c.y, 1);
        stage.frame();
        EXPECT_EQ(written_rectangle(), c.written);
        EXPECT_TRUE(stage.shows(c.written, 1, c.x, c.y));
    }
}

// A sprite wholly beyond an edge has nothing to copy: its rectangles lie outside the buffers.
TEST(sprite_output, copies_nothing_for_a_sprite_wholly_off_the_screen) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    const struct {
        int x, y;
        box leaving; // its old place and the way to the new one, inside the screen
    } cases[] = {
        {-40, 20, {0, 20, 35, 35}},       {20, -40, {20, 0, 35, 35}},
        {400, 20, {20, 20, 319, 35}},     {20, 300, {20, 20, 35, 199}},
        {-30000, -30000, {0, 0, 35, 35}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        sprite_stage stage;
        stage.make_image(1, 16, 16);
        zactivatesprite(0, 20, 20, 1);
        stage.frame();
        zwipesprites();
        spritetable[0].x = static_cast<int16_t>(c.x);
        spritetable[0].y = static_cast<int16_t>(c.y);
        sprite_stage::cover_screen();
        zadvancesprites(0);
        EXPECT_EQ(written_rectangle(), c.leaving);
        EXPECT_TRUE(stage.shows(c.leaving, 0, 0, 0)) << "the scene is back";
        for (int frame = 0; frame < 2; ++frame) {
            stage.frame();
            EXPECT_EQ(written_rectangle(), (box{0, 0, -1, -1}));
            EXPECT_TRUE(sprite_stage::work_buffer_is_the_scene());
        }
    }
}

TEST_P(sprite_drawing, draws_higher_numbers_over_lower_with_colour_0_clear) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    sprite_stage stage;
    stage.make_image(1, 8, 8, 250);
    block *holed = stage.make_image(2, 8, 8, 251);
    block_pixels(holed)[0] = 0;
    block_pixels(holed)[8 * 8 - 1] = 0;
    zactivatesprite(3, 50, 50, 1);
    zactivatesprite(4, 54, 54, 2);
    stage.frame();
    EXPECT_EQ(screen_at(55, 55), 251);
    EXPECT_EQ(screen_at(54, 54), 250) << "sprite 3 shows through the hole of sprite 4";
    EXPECT_EQ(screen_at(61, 61), scene_at(61, 61)) << "the scene shows through the hole";
    EXPECT_EQ(screen_at(53, 53), 250);
}

TEST(sprite_output, retired_between_wipe_and_advance_disappears_at_that_advance) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    sprite_stage stage;
    stage.make_image(1, 16, 16, 250);
    zactivatesprite(7, 60, 70, 1);
    stage.frame();
    zwipesprites();
    zretiresprite(7);
    EXPECT_EQ(spritetable[7].state, 2);
    sprite_stage::cover_screen();
    zadvancesprites(1);
    EXPECT_EQ(written_rectangle(), (box{60, 70, 75, 85}));
    EXPECT_TRUE(stage.shows({60, 70, 75, 85}, 0, 0, 0)) << "the scene is back";
    EXPECT_EQ(spritetable[7].state, 0);
    stage.frame();
    EXPECT_EQ(written_rectangle(), (box{0, 0, -1, -1}));
    zretiresprite(7);
    EXPECT_EQ(spritetable[7].state, 0) << "an off sprite does not become leaving";
}

TEST(sprite_output, advances_the_scripts_count_times_then_draws) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    sprite_stage stage;
    stage.make_image(1, 10, 10, 250);
    stage.make_image(2, 10, 10, 251);
    zactivatesprite(0, 100, 100, 1);
    zscriptpathx(0, "(1,50,0)");
    zscriptframes(0, "(1,0)(2,0)R");
    zrunpathx(0);
    zrunframes(0);
    for (const int steps : {0, -5}) {
        stage.frame(steps);
        EXPECT_EQ(int(spritetable[0].x), 100);
        EXPECT_EQ(spritetable[0].image, 1);
        EXPECT_EQ(written_rectangle(), (box{100, 100, 109, 109})) << "still drawn and output";
        EXPECT_TRUE(stage.shows({100, 100, 109, 109}, 1, 100, 100));
    }
    stage.frame(3);
    EXPECT_EQ(int(spritetable[0].x), 103);
    EXPECT_EQ(spritetable[0].image, 2);
    EXPECT_EQ(written_rectangle(), (box{100, 100, 112, 109}));
    EXPECT_TRUE(stage.shows({100, 100, 112, 109}, 2, 103, 100));
}

TEST(sprite_output, leaves_sprites_above_the_last_sprite_alone) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    sprite_stage stage;
    stage.make_image(1, 10, 10, 250);
    zactivatesprite(1, 10, 10, 1);
    zactivatesprite(2, 100, 100, 1);
    zscriptpathx(2, "(1,50,0)");
    zrunpathx(2);
    zlastsprite = 1;
    stage.frame(5);
    EXPECT_EQ(written_rectangle(), (box{10, 10, 19, 19}));
    EXPECT_EQ(int(spritetable[2].x), 100) << "not stepped";
    EXPECT_EQ(spritetable[2].state, 1);
    EXPECT_EQ(pixel_of(zspritework, 105, 105), scene_at(105, 105)) << "not drawn";

    // A limit beyond the table visits the hundred sprites only.
    zlastsprite = 300;
    stage.frame(5);
    EXPECT_EQ(int(spritetable[2].x), 105);
}

// The engine draws into its work buffer and gives the program its drawing target back; the
// clip is left as the whole work buffer, but no larger than that target: a paste into a smaller
// target afterwards stays inside it.
TEST(sprite_output, restores_the_drawing_target) {
    virtual_pc::use_virtual_clock();
    sprite_stage stage;
    stage.make_image(1, 10, 10, 250);
    zactivatesprite(0, 0, 0, 1);
    // A 50 x 40 block with guard bytes behind it.
    constexpr size_t target_bytes = 4 + 50 * 40 + 1, guard_bytes = 4000;
    std::vector<uint8_t> memory(target_bytes + guard_bytes, 0);
    block *target = reinterpret_cast<block *>(memory.data());
    *target = {50, 40};
    block *wide = zcreateblock(100, 100);
    std::fill_n(block_pixels(wide), 100 * 100, uint8_t(7));
    for (void (*call)() : {+[] { zwipesprites(); }, +[] { zadvancesprites(2); }}) {
        zselecttarget(target);
        zchooseclip(5, 5, 20, 20);
        call();
        EXPECT_EQ(ztargetbits, block_pixels(target));
        EXPECT_EQ(ztargetwidth, 50);
        EXPECT_EQ(ztargetheight, 40);
        EXPECT_EQ((box{zclipleft, zcliptop, zclipright, zclipbottom}), (box{0, 0, 49, 39}));
        const auto pixels = memory.begin() + 4, guard = memory.begin() + target_bytes;
        EXPECT_EQ(std::count(pixels, pixels + 50 * 40, 0), 50 * 40) << "the engine drew there";
        zpasteblock(30, 30, wide, 0);
        EXPECT_EQ(std::count(guard, memory.end(), 0), guard_bytes);
        std::fill(pixels, guard, 0);
    }
    zdiscardblock(wide);

    zselectscreen();
    zchooseclip(5, 5, 20, 20);
    zadvancesprites(1);
    EXPECT_EQ((box{zclipleft, zcliptop, zclipright, zclipbottom}), (box{0, 0, 319, 199}));
}

TEST(sprite_touch, counts_overlapping_and_touching_images) {
    virtual_pc::use_virtual_clock();
    const struct {
        int x, y;
        bool touches;
    } cases[] = {
        {105, 105, true},                    // inside
        {116, 100, true},                    // right beside, no gap
        {117, 100, false},                   // one column apart
        {92, 100, true},                     // left beside
        {91, 100, false},  {100, 116, true}, // right below
        {100, 117, false}, {100, 92, true},  // right above
        {116, 116, true},                    // corner to corner
        {117, 116, false}, {-200, 100, false},
    };
    sprite_stage stage;
    stage.make_image(1, 16, 16);
    stage.make_image(2, 8, 8);
    zactivatesprite(10, 100, 100, 1);
    for (const auto &c : cases) {
        zactivatesprite(20, c.x, c.y, 2);
        EXPECT_EQ(ztouchsprites(10, 20), c.touches ? 1 : 0) << c.x << "," << c.y;
        EXPECT_EQ(ztouchsprites(20, 10), c.touches ? 1 : 0) << c.x << "," << c.y << " reversed";
    }
}

TEST(sprite_touch, needs_both_sprites_on_and_with_images) {
    virtual_pc::use_virtual_clock();
    sprite_stage stage;
    stage.make_image(1, 16, 16);
    zactivatesprite(0, 100, 100, 1);
    zactivatesprite(1, 100, 100, 1);
    ASSERT_EQ(ztouchsprites(0, 1), 1);
    zretiresprite(1);
    EXPECT_EQ(ztouchsprites(0, 1), 0) << "leaving";
    spritetable[1].state = 0;
    EXPECT_EQ(ztouchsprites(0, 1), 0) << "off";
    zactivatesprite(1, 100, 100, 9);
    EXPECT_EQ(ztouchsprites(0, 1), 0) << "no image";
    EXPECT_EQ(ztouchsprites(0, 100), 0) << "no such sprite";
}

TEST(sprite_engine, starts_keeps_and_releases_its_buffers) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    sprite_stage stage;
    ASSERT_NE(zspritework, nullptr);
    ASSERT_NE(zspriteback, nullptr);
    EXPECT_EQ(zspritework->width, 320);
    EXPECT_EQ(zspritework->height, 200);
    EXPECT_TRUE(sprite_stage::work_buffer_is_the_scene());
    EXPECT_EQ(pixel_of(zspriteback, 319, 199), scene_at(319, 199));

    // Starting again keeps the buffers, turns every sprite off and visits all hundred again.
    stage.make_image(1, 8, 8, 250);
    zactivatesprite(5, 10, 10, 1);
    zscriptframes(5, "(1,2)(1,3)");
    zlastsprite = 10;
    block *work = zspritework, *back = zspriteback;
    zstartsprites(nullptr);
    EXPECT_EQ(zspritework, work);
    EXPECT_EQ(zspriteback, back);
    EXPECT_EQ(zlastsprite, 99);
    EXPECT_EQ(spritetable[5].state, 0);

    zactivatesprite(5, 10, 10, 1); // no image table: nothing to draw or copy
    stage.frame(1);
    EXPECT_EQ(written_rectangle(), (box{0, 0, -1, -1}));

    // Stopped, the engine releases its buffers, keeps the scripts and draws nothing.
    zstopsprites();
    EXPECT_EQ(zspritework, nullptr);
    EXPECT_EQ(zspriteback, nullptr);
    EXPECT_EQ(spritetable[5].state, 0);
    EXPECT_EQ(spritetable[5].framedelays[1], 3);
    spritetable[5].state = 1;
    zrunframes(5);
    stage.frame(4);
    EXPECT_EQ(written_rectangle(), (box{0, 0, -1, -1}));
    EXPECT_EQ(spritetable[5].frameindex, 0) << "not stepped";
}

// A sprite whose image entry is empty is not drawn; its old place is repainted once.
TEST(sprite_engine, takes_a_sprite_without_an_image_off_the_screen) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    virtual_pc::use_virtual_clock();
    sprite_stage stage;
    stage.make_image(1, 16, 16, 250);
    zactivatesprite(0, 30, 40, 1);
    stage.frame();
    zwipesprites();
    spritetable[0].image = 6;
    sprite_stage::cover_screen();
    zadvancesprites(0);
    EXPECT_EQ(written_rectangle(), (box{30, 40, 45, 55}));
    EXPECT_TRUE(stage.shows({30, 40, 45, 55}, 0, 0, 0));
    stage.frame();
    EXPECT_EQ(written_rectangle(), (box{0, 0, -1, -1}));
    EXPECT_EQ(spritetable[0].state, 1);
}

TEST(sprite_engine, ignores_sprite_numbers_outside_the_table) {
    virtual_pc::use_virtual_clock();
    sprite_stage stage;
    stage.make_image(1, 16, 16, 250);
    const spriterecord before[100] = {};
    for (int number : {100, -1, 32767, 65536 + 100}) {
        zactivatesprite(number, 10, 10, 1);
        zretiresprite(number);
        zscriptframes(number, "(1,1)R");
        zscriptpathx(number, "(1,1,1)R");
        zrunpathy(number);
        EXPECT_EQ(ztouchsprites(number, number), 0);
    }
    EXPECT_EQ(std::memcmp(spritetable, before, sizeof before), 0);
}
