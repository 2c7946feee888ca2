// The animation player on the generator's animations and fixtures and on files laid out chunk by
// chunk: opening, the ring from disk and from memory, destinations, every status, and what each
// chunk decoder draws and leaves alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "flic_frames.h"
#include "library_file.h"
#include "machine.h"

namespace {

// One row of the table below. The last part of path is also the key under which recorded_frames
// finds the generator's record, and width and height cut the picture out of the wider target.
struct recorded_animation {
    const char *name;
    std::string path;
    int width, height;
};

// Each entry is played twice by recorded_playback, from disk and from memory. The sizes must be
// the animation's own, because both the record and the picture read back from the target are taken
// with them.
const recorded_animation recorded[] = {
    {"zbk_fli", ZBK_DATA_DIR "/zbk.fli", 320, 200},
    {"zbk_flc", ZBK_DATA_DIR "/zbk.flc", 320, 200},
    {"smaller_than_the_screen", flic_fixture_dir + "/small.flc", 100, 50},
    {"odd_width", flic_fixture_dir + "/odd.flc", 101, 60},
    {"prefix_frame", flic_fixture_dir + "/prefix.flc", 64, 40},
};

// A path without a slash comes back whole: rfind then gives npos, and npos + 1 wraps to 0. The
// library test needs this, as it passes the bare name small.flc.
std::string file_name(const std::string &path) {
    return path.substr(path.rfind('/') + 1);
}

// The frame numbers of two rounds of the ring: 1 to the ring frame, then 2 to it again.
std::vector<size_t> two_rounds(size_t ring_frame) {
    // With a ring frame of 4 this gives 1 2 3 4 2 3 4. The second round starts at 2 because the
    // ring frame has already put frame 1's picture back.
    std::vector<size_t> numbers;
    for (size_t k = 1; k <= ring_frame; ++k) numbers.push_back(k);
    for (size_t k = 2; k <= ring_frame; ++k) numbers.push_back(k);
    return numbers;
}

// Plays the animation and checks every frame's status, picture and palette against the
// generator's record; the ring frame must show the first frame's picture again.
void expect_plays_as_recorded(const recorded_animation &a, int playmode) {
    // The record includes the ring frame, so it is one entry longer than the count in the
    // animation's header.
    const std::vector<shown_frame> frames = recorded_frames(file_name(a.path), a.width, a.height);
    // A failed ASSERT leaves only this function, not the test that called it, and it skips the
    // zendflic at the end.
    ASSERT_GE(frames.size(), 2u);
    ASSERT_EQ(zbeginflic(a.path.c_str(), playmode, 1), 0);
    // Frame numbers start at 1, so this is the number of the last frame before the ring frame.
    // With 5 recorded frames last is 4: zflicheader.frames must be 4, frame 4 must return 6 and
    // the ring frame, number 5, must return 0.
    const size_t last = frames.size() - 1;
    EXPECT_EQ(zflicheader.frames, int(last));
    for (size_t k : two_rounds(frames.size())) {
        const int status = zplayflicframe();
        const shown_frame shown = frame_at(ztargetbits, ztargetwidth, a.width, a.height);
        const shown_frame &expected = frames[k - 1];
        // The palette is compared only where the record knows it; status and picture count for
        // every frame.
        const bool same = status == (k == last ? 6 : 0) && shown.picture == expected.picture &&
                          (!expected.colours_known || shown.colours == expected.colours);
        // Delta frames build on the picture before them, so one wrong frame would spoil those that
        // follow. Only the first is reported, and break rather than return lets zendflic still
        // run.
        if (!same) {
            ADD_FAILURE() << "frame " << k << " status " << status;
            break;
        }
    }
    zendflic();
}

// The parameter is the animation and the playmode: 0 plays from disk, 1 from memory.
class recorded_playback : public testing::TestWithParam<std::tuple<recorded_animation, int>> {};

// The second round shows that the player gets from the ring frame back to frame 2 with the right
// picture and palette, which a single pass would not reach.
TEST_P(recorded_playback, every_frame_shows_what_the_generator_recorded_for_two_rounds) {
    virtual_pc::use_virtual_clock();
    zstartvga();
    zflicdest = ztargetbits;
    expect_plays_as_recorded(std::get<0>(GetParam()), std::get<1>(GetParam()));
}

// Combine pairs the five animations with both modes, which makes ten tests. The name needs the
// mode's suffix, since googletest wants a different name for each parameter.
INSTANTIATE_TEST_SUITE_P(, recorded_playback,
                         testing::Combine(testing::ValuesIn(recorded), testing::Values(0, 1)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == 1 ? "_from_memory" : "_from_disk");
                         });

// The FLI header counts in seventieths of a second and the FLC header in milliseconds, so only the
// first value has to be converted.
TEST(zbeginflic, gives_the_speed_in_milliseconds) {
    virtual_pc::use_virtual_clock();
    zstartvga();
    zflicdest = ztargetbits;
    ASSERT_EQ(zbeginflic(ZBK_DATA_DIR "/zbk.fli", 0, 1), 0);
    // 70 is 5 times 14 whole milliseconds. Dividing last, 5000 / 70, would give 71, so the point
    // at which the conversion rounds matters here.
    EXPECT_EQ(zflicheader.speed, 70); // 5 seventieths of a second
    // Opened while the first animation is still open, so the header must be replaced by the new
    // file's without a zendflic in between.
    ASSERT_EQ(zbeginflic(ZBK_DATA_DIR "/zbk.flc", 0, 1), 0);
    EXPECT_EQ(zflicheader.speed, 40);
    zendflic();
}

// A file that zbeginflic must turn down, with the status expected: 1 when it cannot be found, 2
// when its picture exceeds the screen in either direction, 3 when it has no accepted magic.
struct refusal {
    const char *name;
    std::string path;
    int status;
};

class zbeginflic_refuses : public testing::TestWithParam<refusal> {};

TEST_P(zbeginflic_refuses, with_its_status_and_closes_cleanly) {
    virtual_pc::use_virtual_clock();
    zstartvga();
    zflicdest = ztargetbits;
    // EXPECT rather than ASSERT, so that the closing calls below are tried even when the status is
    // wrong.
    EXPECT_EQ(zbeginflic(GetParam().path.c_str(), 0, 1), GetParam().status);
    zendflic();
    // Closing again with nothing open must do no harm; callers may call zendflic after a failed
    // zbeginflic and need not keep track.
    zendflic();
    EXPECT_EQ(zplayflicframe(), 4); // nothing is open
}

INSTANTIATE_TEST_SUITE_P(
    , zbeginflic_refuses,
    testing::Values(refusal{"missing_file", scratch_path("absent.fli"), 1},
                    refusal{"one_column_wider_than_the_screen", flic_fixture_dir + "/wide.fli", 2},
                    refusal{"one_row_higher_than_the_screen", flic_fixture_dir + "/tall.fli", 2},
                    refusal{"magic_af13", flic_fixture_dir + "/magic.fli", 3},
                    refusal{"empty_file",
                            [] {
                                // The lambda runs while googletest builds the parameters, before
                                // any test body, so the file is there when the test opens it. It
                                // can be opened but holds no magic, hence 3 and not 1.
                                write_bytes(scratch_path("empty.fli"), {});
                                return scratch_path("empty.fli");
                            }(),
                            3}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(zbeginflic, plays_an_animation_from_a_data_library_in_both_modes) {
    virtual_pc::use_virtual_clock();
    const std::string library = scratch_path("anims.lib");
    // The entry is stored as SMALL.FLC and asked for as small.flc, and the password differs in
    // case too. The 0xEE entry behind it means that a read past the animation's end meets foreign
    // bytes instead of the end of the file.
    write_bytes(library,
                build_library_file(1234, "REEL",
                                   {{"SMALL.FLC", read_bytes(flic_fixture_dir + "/small.flc")},
                                    {"AFTER.BIN", std::vector<uint8_t>(4096, 0xEE)}}));
    zuselibrary(library.c_str());
    zgivepassword("reel");
    zstartvga();
    zflicdest = ztargetbits;
    for (int playmode : {0, 1}) {
        SCOPED_TRACE(playmode);
        expect_plays_as_recorded({"library", "small.flc", 100, 50}, playmode);
    }
    zuselibrary(nullptr);
}

owned_block frame_picture_block(int width, int height) {
    return owned_block(zcreateblock(width, height));
}

// The rows in which two pictures differ, as first and last.
std::pair<int, int> differing_rows(const shown_frame &a, const shown_frame &b, int width) {
    int first = -1, last = -1;
    for (size_t i = 0; i < a.picture.size(); ++i) {
        if (a.picture[i] == b.picture[i]) continue;
        if (first < 0) first = int(i) / width;
        last = int(i) / width;
    }
    return {first, last};
}

TEST(zflicdest,
     a_block_by_its_address_gets_the_pixels_and_zshowflicchanges_copies_its_changed_rows) {
    virtual_pc::use_virtual_clock();
    zstartvga();
    const owned_block b = frame_picture_block(320, 200);
    // This is the address of the block itself, with its width and height in front, not of its
    // pixels. The player has to tell it from a plain pixel address such as ztargetbits.
    zflicdest = reinterpret_cast<uint8_t *>(b.get());
    const std::vector<shown_frame> frames = recorded_frames("zbk.fli", 320, 200);
    ASSERT_EQ(zbeginflic(ZBK_DATA_DIR "/zbk.fli", 0, 1), 0);
    ASSERT_EQ(zplayflicframe(), 0);
    EXPECT_EQ(frame_at(block_pixels(b.get()), 320, 320, 200).picture, frames[0].picture);
    // Playing into a block leaves the screen alone; only zshowflicchanges below brings anything
    // there.
    EXPECT_TRUE(std::all_of(ztargetbits, ztargetbits + 64000, [](uint8_t p) { return p == 0; }));

    ASSERT_EQ(zplayflicframe(), 0);
    // Frame 1 is never shown, so the band expected on the screen is that of frame 2 alone. Changed
    // rows that piled up over several frames would fail the check.
    const auto [first, last] = differing_rows(frames[0], frames[1], 320);
    // There must be an unchanged row above and below the band, or copying the whole picture would
    // pass as well. It also rules out the -1 that stands for no difference.
    ASSERT_GT(first, 0);
    ASSERT_LT(last, 199);
    zshowflicchanges();
    for (int y = 0; y < 200; ++y) {
        const uint8_t *row = ztargetbits + y * 320;
        const bool copied = std::equal(row, row + 320, block_pixels(b.get()) + y * 320);
        const bool blank = std::all_of(row, row + 320, [](uint8_t p) { return p == 0; });
        // Inside the band the screen row must equal the block's row; outside it the row must still
        // be blank, although the block holds frame 1's pixels there.
        EXPECT_TRUE(y >= first && y <= last ? copied : blank) << "row " << y;
    }
    zendflic();
}

// The rows changed belong to the animation: after one that cannot be opened, nothing is copied
// (and the target's own pixels are not taken for a block).
TEST(zshowflicchanges, copies_nothing_after_an_animation_that_cannot_be_opened) {
    virtual_pc::use_virtual_clock();
    zstartvga();
    const owned_block b = frame_picture_block(320, 200);
    zflicdest = reinterpret_cast<uint8_t *>(b.get());
    // A successful play comes first so that there are changed rows which could wrongly survive
    // into the next animation.
    ASSERT_EQ(zbeginflic(ZBK_DATA_DIR "/zbk.fli", 0, 1), 0);
    ASSERT_EQ(zplayflicframe(), 0);
    zendflic();
    // With the block as the target, ztargetbits points at pixels with no width and height in front
    // of them. Taking that address for a block would read two sizes out of picture data.
    zselecttarget(b.get());
    zflicdest = ztargetbits;
    EXPECT_EQ(zbeginflic((flic_fixture_dir + "/magic.fli").c_str(), 0, 1), 3);
    zshowflicchanges();
    zendflic();
    // Goes back to the screen, so that the check below looks at the screen's pixels and not at the
    // block's.
    zselectscreen();
    EXPECT_TRUE(std::all_of(ztargetbits, ztargetbits + 64000, [](uint8_t p) { return p == 0; }));
}

TEST(zflicdest, a_block_smaller_than_the_target_gets_no_more_rows_than_it_holds) {
    virtual_pc::use_virtual_clock();
    zstartvga();
    constexpr size_t pixels = 100 * 50, guard = 4096;
    // Four bytes of header, 5000 pixels and 4096 guard bytes. The player gets only the address, so
    // the 100 by 50 in the header is all that tells it where to stop with a 320 by 200 animation.
    std::vector<uint8_t> storage(4 + pixels + guard, 0xAA);
    const block header{100, 50};
    std::memcpy(storage.data(), &header, sizeof header);
    zflicdest = storage.data();
    for (const char *name : {"/zbk.fli", "/zbk.flc"}) {
        ASSERT_EQ(zbeginflic((ZBK_DATA_DIR + std::string(name)).c_str(), 1, 1), 0);
        // The statuses are left unchecked on purpose of the guard check alone: what counts is that
        // no write of any frame, nor the copy to the screen after it, reaches the bytes behind the
        // block.
        for (int n = 0; n < 40; ++n) zplayflicframe();
        zshowflicchanges();
    }
    zendflic();
    EXPECT_TRUE(std::all_of(storage.end() - long(guard), storage.end(),
                            [](uint8_t p) { return p == 0xAA; }));
}

TEST(zplayflicframe, an_unknown_chunk_gives_5_after_the_chunks_before_it_and_play_goes_on) {
    virtual_pc::use_virtual_clock();
    zstartvga();
    zflicdest = ztargetbits;
    for (int playmode : {0, 1}) {
        SCOPED_TRACE(playmode);
        ASSERT_EQ(zbeginflic((flic_fixture_dir + "/chunk5.flc").c_str(), playmode, 1), 0);
        EXPECT_EQ(zplayflicframe(), 0);
        const shown_frame first = frame_at(ztargetbits, 320, 64, 40);
        // This is also the last frame before the ring frame, so 5 takes precedence over the 6 it
        // would otherwise return.
        EXPECT_EQ(zplayflicframe(), 5);
        const shown_frame second = frame_at(ztargetbits, 320, 64, 40);
        EXPECT_NE(second.picture, first.picture); // the byte run before it was drawn
        EXPECT_TRUE(std::any_of(second.picture.begin(), second.picture.end(),
                                [](uint8_t p) { return p != 0; })); // the black chunk was not
        EXPECT_EQ(zplayflicframe(), 0);                             // the ring frame
        // Getting the first picture back shows that the player found the next frame although it
        // gave up the previous one halfway.
        EXPECT_EQ(frame_at(ztargetbits, 320, 64, 40).picture, first.picture);
        zendflic();
    }
}

// Played from disk, each frame's magic is checked as it is read; played from memory, the same
// frame is decoded and returns 6 as the last one. Both results are fixed here, so a change that
// makes the modes agree will fail this test.
TEST(zplayflicframe, a_bad_frame_magic_gives_4_from_disk_and_is_decoded_from_memory) {
    virtual_pc::use_virtual_clock();
    zstartvga();
    zflicdest = ztargetbits;
    const std::string path = flic_fixture_dir + "/badframe.fli";
    ASSERT_EQ(zbeginflic(path.c_str(), 0, 1), 0);
    EXPECT_EQ(zplayflicframe(), 0);
    const shown_frame first = frame_at(ztargetbits, 320, 64, 40);
    EXPECT_EQ(zplayflicframe(), 4);
    // The refused frame must leave the earlier picture as it was.
    EXPECT_EQ(frame_at(ztargetbits, 320, 64, 40).picture, first.picture);

    ASSERT_EQ(zbeginflic(path.c_str(), 1, 1), 0);
    EXPECT_EQ(zplayflicframe(), 0);
    EXPECT_EQ(zplayflicframe(), 6);
    EXPECT_NE(frame_at(ztargetbits, 320, 64, 40).picture, first.picture);
    zendflic();
}

// From memory too: the frames the file ended before are not played again and again.
TEST(zplayflicframe, a_file_cut_inside_a_frame_plays_up_to_it_and_then_gives_4) {
    virtual_pc::use_virtual_clock();
    zstartvga();
    zflicdest = ztargetbits;
    std::vector<uint8_t> bytes = read_bytes(ZBK_DATA_DIR "/zbk.fli");
    bytes.resize(bytes.size() / 2);
    write_bytes(scratch_path("cut.fli"), bytes);
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(zbeginflic(scratch_path("cut.fli").c_str(), mode, 1), 0);
        // The loop stops at the first status other than 0, or after 100 frames, so a player that
        // kept going round the ring would fail the check for 4 instead of hanging the test.
        int status = 0, played = 0;
        while (played < 100 && (status = zplayflicframe()) == 0) ++played;
        EXPECT_EQ(status, 4);
        // Some frames must have played first; a player that refused the cut file at its first
        // frame would also return 4.
        EXPECT_GT(played, 2);
        zendflic();
    }
}

// ---------------------------------------------------------------------------------------------
// Chunk by chunk

const int fli = 0xAF11, flc = 0xAF12;

// One hand-made animation and what must come of it. The length of statuses decides how many frames
// are played. The two fields with defaults stand last so that most cases can leave them out.
struct chunk_case {
    const char *name;
    flic_file file;
    std::vector<int> statuses;                        // of the frames played, in order
    std::function<void(const uint8_t *pixels)> check; // the destination's pixels, 320 a row
    int paletteflag = 1;
    bool block_destination = false; // a block by its address, then zshowflicchanges
};

// Every DAC entry set to 63, 63, 63, so that the entries a chunk sets stand out.
void whiten_dac() {
    std::array<uint8_t, 768> white;
    white.fill(63);
    zpushpalette(0, 255, white.data());
}

// Entry n takes bytes 3n to 3n + 2 of the palette, so entry 5 is read from bytes 15, 16 and 17.
std::array<uint8_t, 3> dac_entry(int index) {
    std::array<uint8_t, 768> p;
    zpullpalette(0, 255, p.data());
    return {p[size_t(3 * index)], p[size_t(3 * index + 1)], p[size_t(3 * index + 2)]};
}

using rgb = std::array<uint8_t, 3>;
const rgb white = {63, 63, 63};

// Column to is not included: columns 0 to 10 of row 2 are bytes 640 to 649.
std::vector<uint8_t> row_of(const uint8_t *pixels, int y, int from, int to) {
    return {pixels + y * 320 + from, pixels + y * 320 + to};
}

class chunk_decoding : public testing::TestWithParam<chunk_case> {};

TEST_P(chunk_decoding, draws_what_the_chunk_says_and_nothing_else) {
    virtual_pc::use_virtual_clock();
    zstartvga();
    whiten_dac();
    const chunk_case &c = GetParam();
    const owned_block b = frame_picture_block(320, 200);
    // The block starts as all 9 and the screen as 0, so a row on the screen shows whether it was
    // copied from the block and whether the chunk drew in it.
    std::fill(block_pixels(b.get()), block_pixels(b.get()) + 64000, uint8_t(9));
    zflicdest = c.block_destination ? reinterpret_cast<uint8_t *>(b.get()) : ztargetbits;
    // FLI cases get the ending .flc too, so the player must go by the magic and not by the name.
    const std::string path = scratch_path(std::string(c.name) + ".flc");
    write_bytes(path, c.file.bytes.bytes);
    ASSERT_EQ(zbeginflic(path.c_str(), 0, c.paletteflag), 0);
    for (size_t n = 0; n < c.statuses.size(); ++n)
        EXPECT_EQ(zplayflicframe(), c.statuses[n]) << "frame " << n + 1;
    if (c.block_destination) zshowflicchanges();
    c.check(ztargetbits);
    zendflic();
}

// Two packets. The first skips 0 and sets two entries, 0 and 1; the second skips 3 from entry 2
// and sets entry 5.
file_bytes colour_packets() {
    return file_bytes{}.word(2).raw({0, 2, 1, 2, 3, 4, 5, 6, 3, 1, 7, 8, 9});
}

// One packet that skips 0 and has the count 0, which stands for 256 since a byte cannot hold it.
// The values run 0 to 255 over and over, so entry 85 gets bytes 255 to 257, that is 255, 0, 1.
file_bytes all_256_colours() {
    file_bytes data;
    data.word(1).raw({0, 0});
    for (int i = 0; i < 768; ++i) data.byte(i % 256);
    return data;
}

INSTANTIATE_TEST_SUITE_P(
    , chunk_decoding,
    testing::Values(
        chunk_case{"colour_packets_skip_and_count",
                   flic_file(fli, 1, 8, 8, 5).frame({{11, colour_packets()}}),
                   {6},
                   [](const uint8_t *) {
                       EXPECT_EQ(dac_entry(0), (rgb{1, 2, 3}));
                       EXPECT_EQ(dac_entry(1), (rgb{4, 5, 6}));
                       EXPECT_EQ(dac_entry(5), (rgb{7, 8, 9}));
                       // Entries 2 to 4 are the skipped ones and 6 lies just behind the last one
                       // set.
                       for (int i : {2, 3, 4, 6}) EXPECT_EQ(dac_entry(i), white) << i;
                   }},
        chunk_case{"count_0_sets_all_256_entries_divided_by_4",
                   flic_file(flc, 1, 8, 8, 40).frame({{4, all_256_colours()}}),
                   {6},
                   [](const uint8_t *) {
                       EXPECT_EQ(dac_entry(0), (rgb{0, 0, 0}));
                       EXPECT_EQ(dac_entry(85), (rgb{63, 0, 0})); // 255, 0, 1
                       EXPECT_EQ(dac_entry(255), (rgb{63, 63, 63}));
                       EXPECT_EQ(dac_entry(1), (rgb{0, 1, 1})); // 3, 4, 5
                   }},
        chunk_case{"palette_flag_0_leaves_the_dac",
                   flic_file(flc, 1, 8, 8, 40).frame({{4, all_256_colours()}}),
                   {6},
                   [](const uint8_t *) {
                       // The same chunk as in the case before, so only the flag can keep the
                       // entries white.
                       for (int i : {0, 1, 128, 255}) EXPECT_EQ(dac_entry(i), white) << i;
                   },
                   0},
        chunk_case{
            "word_delta_last_pixel_only",
            flic_file(flc, 1, 5, 2, 40).frame({{7, file_bytes{}.word(1).word(0x8005).word(0)}}),
            {6},
            [](const uint8_t *p) {
                // The word 0x8005 has its top bit set: its low byte, 5, goes to the last column of
                // the line, column 4 at width 5. The packet count of 0 follows it.
                EXPECT_EQ(row_of(p, 0, 0, 6), (std::vector<uint8_t>{0, 0, 0, 0, 5, 0}));
                EXPECT_EQ(row_of(p, 1, 0, 6), std::vector<uint8_t>(6, 0));
            }},
        chunk_case{"word_delta_copies_and_repeats_words",
                   flic_file(flc, 1, 16, 2, 40)
                       .frame({{7, file_bytes{}.word(1).word(2).raw({1, 2, 0xA1, 0xB1, 0xC1, 0xD1,
                                                                     0, 0xFD, 0xE1, 0xF1})}}),
                   {6},
                   [](const uint8_t *p) {
                       // The first packet skips one column and copies two words to columns 1 to 4.
                       // In the second, 0xFD is -3 and repeats the word E1 F1 three times, in
                       // columns 5 to 10.
                       EXPECT_EQ(row_of(p, 0, 0, 12),
                                 (std::vector<uint8_t>{0, 0xA1, 0xB1, 0xC1, 0xD1, 0xE1, 0xF1, 0xE1,
                                                       0xF1, 0xE1, 0xF1, 0}));
                   }},
        chunk_case{"word_delta_skipped_lines_count_in_the_changed_rows",
                   flic_file(flc, 1, 320, 200, 40)
                       .frame({{7, file_bytes{}
                                       .word(4)
                                       .word(1)
                                       .raw({0, 1, 5, 5})
                                       .word(1)
                                       .raw({0, 1, 5, 5})
                                       .word(1)
                                       .raw({0, 1, 5, 5})
                                       .word(-10)
                                       .word(1)
                                       .raw({0, 1, 5, 5})}}),
                   {6},
                   [](const uint8_t *p) {
                       EXPECT_EQ(row_of(p, 0, 0, 3), (std::vector<uint8_t>{5, 5, 9}));
                       EXPECT_EQ(row_of(p, 12, 0, 3), (std::vector<uint8_t>{9, 9, 9}));
                       EXPECT_EQ(row_of(p, 13, 0, 3), (std::vector<uint8_t>{5, 5, 9}));
                       EXPECT_EQ(row_of(p, 14, 0, 3), (std::vector<uint8_t>{0, 0, 0}));
                   },
                   1,
                   true},
        chunk_case{"byte_delta_repeats_and_a_size_0_packet_consumes_its_byte",
                   flic_file(fli, 1, 16, 4, 5)
                       .frame({{12, file_bytes{}.word(2).word(1).raw({3, 4, 0xFD, 7, 0, 0, 9, 0, 2,
                                                                      1, 2})}}),
                   {6},
                   [](const uint8_t *p) {
                       EXPECT_EQ(row_of(p, 2, 0, 10),
                                 (std::vector<uint8_t>{0, 0, 0, 0, 7, 7, 7, 1, 2, 0}));
                       EXPECT_EQ(row_of(p, 1, 0, 10), std::vector<uint8_t>(10, 0));
                   }},
        chunk_case{"byte_run_line_with_no_packets_changes_nothing",
                   flic_file(fli, 2, 4, 3, 5)
                       .frame({{16, file_bytes{}.append(std::vector<uint8_t>(12, 5))}})
                       .frame({{15, file_bytes{}.raw({1, 4, 8, 0, 1, 0xFC, 1, 2, 3, 4})}}),
                   {0, 6},
                   [](const uint8_t *p) {
                       // In a byte run the signs mean the opposite of the byte delta's: 4 repeats
                       // the 8 four times, and 0xFC, -4, copies four bytes. The line between has 0
                       // packets and keeps the 5s of the first frame.
                       EXPECT_EQ(row_of(p, 0, 0, 4), (std::vector<uint8_t>{8, 8, 8, 8}));
                       EXPECT_EQ(row_of(p, 1, 0, 4), (std::vector<uint8_t>{5, 5, 5, 5}));
                       EXPECT_EQ(row_of(p, 2, 0, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
                   }},
        chunk_case{"raw_100x50_fills_columns_0_to_99_of_lines_0_to_49",
                   flic_file(flc, 1, 100, 50, 40)
                       .frame({{16, file_bytes{}.append(std::vector<uint8_t>(5000, 6))}}),
                   {6},
                   [](const uint8_t *p) {
                       // The chunk's rows are 100 bytes long and the target's 320, so each row
                       // must start anew at column 0; one straight copy of 5000 bytes would fill
                       // column 100.
                       EXPECT_EQ(row_of(p, 0, 98, 101), (std::vector<uint8_t>{6, 6, 0}));
                       EXPECT_EQ(row_of(p, 49, 0, 100), std::vector<uint8_t>(100, 6));
                       EXPECT_EQ(row_of(p, 50, 0, 100), std::vector<uint8_t>(100, 0));
                   }},
        chunk_case{"a_postage_stamp_is_passed_over_by_its_size",
                   flic_file(flc, 1, 2, 1, 40)
                       .frame({{18, file_bytes{}.append(std::vector<uint8_t>(994, 0xFF))},
                               {16, file_bytes{}.raw({3, 4})}}),
                   {6},
                   [](const uint8_t *p) {
                       // The 994 bytes of 0xFF would not decode as anything useful; the player has
                       // to step over them by the chunk's size to find the raw chunk.
                       EXPECT_EQ(row_of(p, 0, 0, 3), (std::vector<uint8_t>{3, 4, 0}));
                   }},
        // Before frame 1 a prefix chunk is no frame: the first frame played is the one behind
        // it. Further on, a prefix frame counts and shows nothing.
        chunk_case{"a_prefix_chunk_before_frame_1_is_passed_over",
                   flic_file(flc, 1, 2, 1, 40)
                       .frame({{16, file_bytes{}.raw({3, 4})}}, 0xF100)
                       .frame({{16, file_bytes{}.raw({5, 6})}}),
                   {6},
                   [](const uint8_t *p) {
                       // The header counts one frame, and the first call already returns 6: the
                       // prefix chunk with 3, 4 took no place in the count.
                       EXPECT_EQ(row_of(p, 0, 0, 3), (std::vector<uint8_t>{5, 6, 0}));
                   }},
        chunk_case{"a_later_prefix_frame_counts_and_shows_nothing",
                   flic_file(flc, 2, 2, 1, 40)
                       .frame({{16, file_bytes{}.raw({5, 6})}})
                       .frame({{16, file_bytes{}.raw({3, 4})}}, 0xF100),
                   {0, 6},
                   [](const uint8_t *p) {
                       // Here the prefix frame is the second of two, so it takes a call and
                       // returns 6, while the 5, 6 of frame 1 stay.
                       EXPECT_EQ(row_of(p, 0, 0, 3), (std::vector<uint8_t>{5, 6, 0}));
                   }},
        chunk_case{"a_padded_chunk_is_left_by_its_size",
                   flic_file(fli, 1, 2, 1, 5)
                       .frame({{11, file_bytes{}.word(1).raw({0, 1, 1, 2, 3, 0x0A})},
                               {16, file_bytes{}.raw({3, 4})}}),
                   {6},
                   [](const uint8_t *p) {
                       // The one packet ends after 7 bytes and the 0x0A pads the chunk to 8. Going
                       // on from where the decoder stopped would read the next chunk's header one
                       // byte too early.
                       EXPECT_EQ(dac_entry(0), (rgb{1, 2, 3}));
                       EXPECT_EQ(row_of(p, 0, 0, 3), (std::vector<uint8_t>{3, 4, 0}));
                   }},
        // Malformed: what lies outside the screen or past the data is dropped or not read.
        chunk_case{"a_byte_run_past_the_right_edge_is_dropped",
                   flic_file(fli, 1, 320, 2, 5)
                       .frame({{15, file_bytes{}.raw({4, 127, 1, 127, 1, 64, 1, 5, 2, 0})}}),
                   {6},
                   [](const uint8_t *p) {
                       // The first three runs fill 127 + 127 + 64 = 318 columns, so of the five 2s
                       // only those in columns 318 and 319 fit. Unclipped, the other three would
                       // land in columns 0 to 2 of row 1.
                       EXPECT_EQ(row_of(p, 0, 316, 320), (std::vector<uint8_t>{1, 1, 2, 2}));
                       EXPECT_EQ(row_of(p, 1, 0, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
                   }},
        chunk_case{"byte_delta_lines_past_the_bottom_are_dropped",
                   flic_file(fli, 1, 320, 200, 5)
                       .frame({{12, file_bytes{}.word(199).word(3).raw({1, 0, 0xFE, 4, 1, 0, 0xFE,
                                                                        4, 1, 0, 0xFE, 4})}}),
                   {6},
                   [](const uint8_t *p) {
                       EXPECT_EQ(row_of(p, 199, 0, 3), (std::vector<uint8_t>{4, 4, 0}));
                       // Row 200 starts at byte 64000, right behind the picture, where the second
                       // of the three lines would have gone.
                       EXPECT_EQ(row_of(p, 200, 0, 3), (std::vector<uint8_t>{0, 0, 0}));
                   }},
        chunk_case{"a_chunk_header_cut_off_by_the_frame_gives_5",
                   [] {
                       // The file header takes 128 bytes and the frame's chunk count stands 6
                       // bytes into the frame header.
                       flic_file f(flc, 1, 2, 1, 40);
                       f.frame({{16, file_bytes{}.raw({3, 4})}});
                       f.bytes.bytes[128 + 6] = 2; // two chunks, but the frame holds one
                       return f;
                   }(),
                   {5},
                   [](const uint8_t *p) {
                       // The chunk that is there has been drawn before the missing one is noticed,
                       // and 5 again takes the place of the last frame's 6.
                       EXPECT_EQ(row_of(p, 0, 0, 3), (std::vector<uint8_t>{3, 4, 0}));
                   }},
        chunk_case{"counts_past_the_frame_end_the_chunk_there",
                   flic_file(flc, 1, 320, 200, 40)
                       .frame({{7, file_bytes{}.word(100).word(50).raw({0, 3, 7, 7})}}),
                   {6},
                   [](const uint8_t *p) {
                       // The chunk claims 100 lines, 50 packets and 3 words, but holds a single
                       // word. That word is drawn, decoding ends with the data, and the frame
                       // still counts as good.
                       EXPECT_EQ(row_of(p, 0, 0, 3), (std::vector<uint8_t>{7, 7, 0}));
                   }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
