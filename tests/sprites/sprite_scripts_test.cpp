#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine.h"
#include "zbk.h"

namespace {

block *no_images[256] = {};

// Sprite 0 on the running engine, all its bytes zero as at program start, at (0, 0) with no
// image to draw: only its scripts are watched.
spriterecord &fresh_sprite() {
    zstartvga();
    for (spriterecord &s : spritetable) s = spriterecord{};
    zstartsprites(no_images);
    zactivatesprite(0, 0, 0, 3);
    return spritetable[0];
}

// The images sprite 0 shows after each of `steps` steps.
std::vector<int> images_shown(int steps) {
    std::vector<int> shown;
    for (int i = 0; i < steps; ++i) {
        zadvancesprites(1);
        shown.push_back(spritetable[0].image);
    }
    return shown;
}

// Each image repeated `times` times, in order.
std::vector<int> repeated(std::initializer_list<int> images, int times) {
    std::vector<int> sequence;
    for (int image : images) sequence.insert(sequence.end(), times, image);
    return sequence;
}

std::vector<int> frame_table(const spriterecord &s, int entries) {
    std::vector<int> table;
    for (int i = 0; i < entries; ++i) table.push_back(s.frameimages[i]);
    return table;
}

std::string many_tuples(int count, const char *format) {
    std::string text;
    char tuple[32];
    for (int i = 0; i < count; ++i) {
        snprintf(tuple, sizeof tuple, format, i + 1, i + 1);
        text += tuple;
    }
    return text;
}

} // namespace

// Offsets from the start after a given number of steps in all, for paths on a fresh sprite.
TEST(sprite_paths, move_as_their_scripts_say) {
    virtual_pc::use_virtual_clock();
    const struct {
        const char *text;
        bool vertical;
        std::vector<std::pair<int, int>> offset_after_steps;
        bool runs_at_the_end;
    } cases[] = {
        // Entry 0 makes one move fewer on the first lap: that lap ends a pixel left of the start.
        {"(1,150,0)(0,30,0)(-1,150,0)(0,30,0)R",
         false,
         {{1, 1},
          {149, 149},
          {150, 149},
          {179, 149},
          {180, 148},
          {329, -1},
          {359, -1},
          {360, 0},
          {509, 149},
          {539, 149},
          {540, 148},
          {689, -1}},
         true},
        // The step that meets the end marker moves once more: 200 moves in all, then it stops.
        {"(-2,200,0)", true, {{199, -398}, {200, -400}, {260, -400}}, false},
        // A move every second step, and a jump back after 299 moves, then after every 300.
        {"(1,300,1)(-300,1,0)R",
         false,
         {{1, 1},
          {2, 1},
          {3, 2},
          {597, 299},
          {598, 299},
          {599, -1},
          {600, 0},
          {601, 0},
          {602, 1},
          {1198, 299},
          {1199, 299},
          {1200, -1},
          {1201, 0}},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        spriterecord &s = fresh_sprite();
        if (c.vertical) {
            zscriptpathy(0, c.text);
            zrunpathy(0);
        } else {
            zscriptpathx(0, c.text);
            zrunpathx(0);
        }
        int steps_done = 0;
        for (const auto &[steps, offset] : c.offset_after_steps) {
            zadvancesprites(steps - steps_done);
            steps_done = steps;
            EXPECT_EQ(int(c.vertical ? s.y : s.x), offset) << "after " << steps << " steps";
            EXPECT_EQ(int(c.vertical ? s.x : s.y), 0) << "the other axis stays";
        }
        EXPECT_EQ(c.vertical ? s.ypathon : s.xpathon, c.runs_at_the_end ? 1 : 0);
    }
}

TEST(sprite_paths, continue_where_they_were_halted) {
    virtual_pc::use_virtual_clock();
    fresh_sprite();
    zactivatesprite(1, 0, 0, 3);
    for (int n : {0, 1}) {
        zscriptpathx(n, "(1,5,2)(3,4,0)(-2,3,1)R");
        zrunpathx(n);
    }
    // Sprite 1 runs throughout; sprite 0 is halted for ten steps after its seventh.
    std::vector<int> uninterrupted;
    for (int step = 1; step <= 60; ++step) {
        if (step == 8) zhaltpathx(0);
        if (step == 18) zrunpathx(0);
        const spriterecord halted = spritetable[0];
        zadvancesprites(1);
        uninterrupted.push_back(spritetable[1].x);
        if (step >= 8 && step < 18) {
            EXPECT_EQ(int(spritetable[0].x), int(halted.x)) << step;
            EXPECT_EQ(spritetable[0].xindex, halted.xindex) << step;
            EXPECT_EQ(int(spritetable[0].xmoves), int(halted.xmoves)) << step;
            EXPECT_EQ(spritetable[0].xwait, halted.xwait) << step;
        }
        if (step >= 18) {
            ASSERT_EQ(int(spritetable[0].x), uninterrupted[step - 11]) << step;
        }
    }
}

TEST(sprite_paths, parsing_a_running_path_restarts_it_with_the_new_text) {
    virtual_pc::use_virtual_clock();
    spriterecord &s = fresh_sprite();
    zscriptpathx(0, "(1,10,2)R");
    zrunpathx(0);
    zadvancesprites(8);
    ASSERT_EQ(int(s.x), 3);
    ASSERT_EQ(s.xwait, 1);
    zscriptpathx(0, "(-5,2,0)(0,1,0)");
    EXPECT_EQ(s.xpathon, 1);
    EXPECT_EQ(s.xindex, 0);
    EXPECT_EQ(int(s.xmoves), 0);
    EXPECT_EQ(s.xwait, 2) << "the wait is the delay entry 0 held before the parse";
    zadvancesprites(3);
    EXPECT_EQ(int(s.x), 3 - 5);
    // Entry 0 makes count - 1 moves on its first lap; the still entry 1 then ends the path.
    zadvancesprites(2);
    EXPECT_EQ(int(s.x), 3 - 5);
    EXPECT_EQ(s.xpathon, 0);
}

TEST(sprite_frames, show_their_entries_for_delay_plus_one_steps) {
    virtual_pc::use_virtual_clock();
    spriterecord &s = fresh_sprite();
    zscriptframes(0, "(3,3)(4,3)(5,3)(4,3)R");
    zrunframes(0);
    EXPECT_EQ(images_shown(24), repeated({4, 5, 4, 3, 4, 5}, 4));
    EXPECT_EQ(s.frameson, 1);

    // The next script waits the delay of the old entry 0 (3) before its first change, which
    // shows its entry 1; the last entry stays.
    zscriptframes(0, "(6,5)(7,5)(8,5)(9,5)(10,5)");
    std::vector<int> explosion = repeated({5}, 3);
    for (int image : {7, 8, 9, 10}) explosion.insert(explosion.end(), 6, image);
    explosion.insert(explosion.end(), 10, 10);
    EXPECT_EQ(images_shown(37), explosion);
    EXPECT_EQ(s.frameson, 0);
    EXPECT_EQ(s.frameindex, 4);
}

TEST(sprite_frames, single_entries_and_odd_images) {
    virtual_pc::use_virtual_clock();
    const struct {
        const char *text;
        int first_image;
        int frameindex;
        bool runs;
    } cases[] = {
        {"(7,2)", 7, 0, false},   // a single entry is shown at the first change
        {"( 3,0)", 99, 0, false}, // a blank counts as a digit: -157, shown by its low byte
        {"(-1,0)(12,0)R", 12, 1, true},
        // An entry 0 that holds the end marker's value, reached by the repeat, stops there.
        {"(-2,3)R", 254, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        spriterecord &s = fresh_sprite();
        zscriptframes(0, c.text);
        zrunframes(0);
        zadvancesprites(1);
        EXPECT_EQ(s.image, c.first_image);
        EXPECT_EQ(s.frameindex, c.frameindex);
        EXPECT_EQ(s.frameson, c.runs ? 1 : 0);
        zadvancesprites(10);
        EXPECT_LT(s.frameindex, 40);
    }
}

// Tables that hold no marker, as on a sprite never scripted or written directly: the end of
// the table ends the script.
TEST(sprite_scripts, stop_at_the_end_of_a_table_without_a_marker) {
    virtual_pc::use_virtual_clock();
    spriterecord &s = fresh_sprite();
    zrunframes(0);
    zadvancesprites(45);
    EXPECT_EQ(s.frameson, 0);
    EXPECT_EQ(s.frameindex, 39);

    for (int i = 0; i < 15; ++i) s.xsteps[i] = 1, s.xcounts[i] = 1;
    zrunpathx(0);
    zadvancesprites(20);
    EXPECT_EQ(s.xpathon, 0);
    EXPECT_EQ(s.xindex, 14);
    EXPECT_EQ(int(s.x), 15);
    EXPECT_EQ(s.ypathon, 0);
    EXPECT_EQ(int(s.y), 0);
}

TEST(sprite_scripts, parse_tuples_fields_and_markers) {
    virtual_pc::use_virtual_clock();
    const struct {
        const char *text;
        std::vector<int> images; // frameimages from entry 0, marker included
        std::vector<int> delays; // framedelays from entry 0
    } cases[] = {
        {"(3,3)(4,3)(5,3)(4,3)R", {3, 4, 5, 4, -1}, {3, 3, 3, 3, 0}},
        {"junk(1,2) and (3,4)", {1, 3, -2}, {2, 4, 0}}, // text between tuples is skipped
        {"(1,300)(2,-1)", {1, 2, -2}, {44, 255, 0}},    // delays are bytes
        {"(--5,1)(5-,1)", {-5, -5, -2}, {1, 1, 0}},     // any "-" makes the field negative, once
        {"(4R6)(1,2,3)", {4, 1, -2}, {6, 3, 0}}, // R inside separates; a third field is a delay
        {"(1,1)R(2,2)", {1, -1, 0}, {1, 0, 0}},  // the first R ends the parse
        {"(5,2)(7", {5, 7, -2}, {2, 0, 0}},      // a text ending inside a tuple completes it
        {"(5,2)(", {5, 0, -2}, {2, 0, 0}},
        {"", {0, 0}, {0, 0}}, // no tuple: the tables stay
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        spriterecord &s = fresh_sprite();
        zscriptframes(0, c.text);
        EXPECT_EQ(frame_table(s, int(c.images.size())), c.images);
        std::vector<int> delays(s.framedelays, s.framedelays + c.delays.size());
        EXPECT_EQ(delays, c.delays);
        EXPECT_EQ(s.frameson, 0) << "parsing does not run the script";
    }
}

TEST(sprite_scripts, keep_what_fits_their_tables) {
    virtual_pc::use_virtual_clock();
    spriterecord &s = fresh_sprite();
    for (const char *ending : {"", "R"}) {
        SCOPED_TRACE(ending);
        // 45 frame tuples: the first 39 stay, the marker covers the rest.
        zscriptframes(0, (many_tuples(45, "(%d,%d)") + ending).c_str());
        std::vector<int> expected;
        for (int i = 1; i <= 39; ++i) expected.push_back(i);
        expected.push_back(*ending ? -1 : -2);
        EXPECT_EQ(frame_table(s, 40), expected);
        EXPECT_EQ(s.framedelays[39], 45);
    }

    zscriptpathx(0, (many_tuples(14, "(%d,%d,0)") + "R").c_str());
    EXPECT_EQ(int(s.xsteps[13]), 14);
    EXPECT_EQ(int(s.xcounts[13]), 14);
    EXPECT_EQ(int(s.xcounts[14]), -1) << "14 tuples and the repeat marker fit";

    zscriptpathy(0, (many_tuples(15, "(%d,%d,7)") + "R").c_str());
    EXPECT_EQ(int(s.ycounts[13]), 14);
    EXPECT_EQ(int(s.ycounts[14]), -2) << "a 15th tuple is covered by an end marker, the R ignored";
    zrunpathy(0);
    zadvancesprites(32767);
    EXPECT_EQ(s.ypathon, 0);
    EXPECT_EQ(s.yindex, 13);
}

TEST(sprite_scripts, parsing_resets_the_position_but_not_the_run_flag) {
    virtual_pc::use_virtual_clock();
    spriterecord &s = fresh_sprite();
    zscriptframes(0, "(3,2)(4,5)(5,1)R");
    zrunframes(0);
    zadvancesprites(4);
    ASSERT_EQ(s.frameindex, 1);
    zscriptframes(0, "no tuples at all");
    EXPECT_EQ(s.frameindex, 0);
    EXPECT_EQ(s.framewait, 2);
    EXPECT_EQ(s.frameson, 1);
    EXPECT_EQ(frame_table(s, 4), (std::vector<int>{3, 4, 5, -1}));
}
