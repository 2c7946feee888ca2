// The animation player against an independent decoder (the ffmpeg program, run on the file) on
// our own animations and on the public samples, and on the malformed public samples, which must
// end with one of the player's statuses without writing outside the destination.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "flic_frames.h"
#include "machine.h"

namespace {

namespace fs = std::filesystem;

const fs::path samples_dir = fs::path(ZBK_SOURCE_DIR) / "../shared/samples/flic";

// The public samples that an independent decoder decodes whole (see the samples' manifest).
const char *const well_formed_samples[] = {"a.fli", "2422.flc"};

bool ffmpeg_present() {
    return std::system("command -v ffmpeg >/dev/null 2>&1") == 0;
}

// Every frame ffmpeg decodes from the file, as 8-bit RGB.
std::vector<std::vector<uint8_t>> ffmpeg_frames(const fs::path &file, int width, int height) {
    const std::string command = "ffmpeg -v error -nostdin -f flic -i '" + file.string() +
                                "' -f rawvideo -pix_fmt rgb24 -fps_mode passthrough - 2>/dev/null";
    const size_t frame_bytes = size_t(width) * size_t(height) * 3;
    std::vector<std::vector<uint8_t>> frames;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return frames;
    std::vector<uint8_t> frame(frame_bytes);
    while (fread(frame.data(), 1, frame_bytes, pipe) == frame_bytes) frames.push_back(frame);
    pclose(pipe);
    return frames;
}

// A played frame as the DAC shows it, in 6-bit levels.
std::vector<uint8_t> shown_levels(int width, int height) {
    const shown_frame f = frame_at(ztargetbits, ztargetwidth, width, height);
    std::vector<uint8_t> levels;
    for (uint8_t index : f.picture)
        for (int c = 0; c < 3; ++c) levels.push_back(f.colours[size_t(3 * index + c)]);
    return levels;
}

struct crosscheck_case {
    std::string name;
    fs::path path;
};

class ffmpeg_crosscheck : public testing::TestWithParam<crosscheck_case> {};

// The column ffmpeg leaves out: it puts the word delta's last-pixel value past the picture, so
// the last column of an odd-width FLC keeps its first frame's pixels there (our own record of
// the frames checks that column).
void drop_last_column_of_odd_widths(std::vector<uint8_t> &levels, int width) {
    if (width % 2 == 0) return;
    for (size_t at = size_t(width - 1) * 3; at < levels.size(); at += size_t(width) * 3)
        levels[at] = levels[at + 1] = levels[at + 2] = 0;
}

// The palette-applied frames agree with ffmpeg's, whose 8-bit components are the DAC's 6-bit
// levels widened, frame for frame: frame k played is ffmpeg's frame k (the ring frame, when
// ffmpeg gives it, too), and the last before the ring frame says so.
TEST_P(ffmpeg_crosscheck, every_frame_matches_the_independent_decoder) {
    const fs::path &path = GetParam().path;
    if (!fs::exists(path)) GTEST_SKIP() << path << " is not there (../shared absent)";
    if (!ffmpeg_present()) GTEST_SKIP() << "ffmpeg is not installed";
    virtual_pc::use_virtual_clock();
    zstartvga();
    zflicdest = ztargetbits;
    ASSERT_EQ(zbeginflic(path.c_str(), 0, 1), 0);
    const int width = zflicheader.width, height = zflicheader.height;
    const size_t ring_frame = size_t(zflicheader.frames) + 1;
    const std::vector<std::vector<uint8_t>> expected = ffmpeg_frames(path, width, height);
    ASSERT_FALSE(expected.empty()) << "ffmpeg decodes nothing";
    ASSERT_LE(expected.size(), ring_frame) << "ffmpeg gives more frames than the file counts";
    for (size_t k = 1; k <= expected.size(); ++k) {
        const int status = zplayflicframe();
        ASSERT_EQ(status, k + 1 == ring_frame ? 6 : 0) << "frame " << k;
        std::vector<uint8_t> ours = shown_levels(width, height);
        std::vector<uint8_t> theirs = expected[k - 1];
        for (uint8_t &component : theirs) component >>= 2;
        drop_last_column_of_odd_widths(ours, width);
        drop_last_column_of_odd_widths(theirs, width);
        if (ours != theirs) {
            size_t i = 0;
            while (ours[i] == theirs[i]) ++i;
            FAIL() << "frame " << k << " differs first at pixel (" << i / 3 % size_t(width) << ", "
                   << i / 3 / size_t(width) << ")";
        }
    }
    zendflic();
}

std::vector<crosscheck_case> crosscheck_cases() {
    const std::string fixtures = flic_fixture_dir + "/";
    std::vector<crosscheck_case> cases = {
        {"zbk_fli", ZBK_DATA_DIR "/zbk.fli"},          {"zbk_flc", ZBK_DATA_DIR "/zbk.flc"},
        {"small_flc", fixtures + "small.flc"},         {"odd_width_flc", fixtures + "odd.flc"},
        {"prefix_frame_flc", fixtures + "prefix.flc"}, {"slow_flc", fixtures + "slow.flc"},
    };
    for (const char *sample : well_formed_samples) {
        std::string name = std::string("sample_") + sample;
        for (char &c : name)
            if (c == '.') c = '_';
        cases.push_back({name, samples_dir / sample});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(, ffmpeg_crosscheck, testing::ValuesIn(crosscheck_cases()),
                         [](const auto &info) { return info.param.name; });

// Every other public sample, played from disk and from memory into a block with guard bytes
// behind it: each call ends with one of its statuses and nothing past the block is touched.
TEST(malformed_samples, end_with_a_status_and_never_write_outside_the_destination) {
    if (!fs::exists(samples_dir)) GTEST_SKIP() << samples_dir << " is not there (../shared absent)";
    virtual_pc::use_virtual_clock();
    zstartvga();
    constexpr size_t pixels = 320 * 200, guard = 65536;
    std::vector<uint8_t> storage(4 + pixels + guard, 0xAA);
    const block header{320, 200};
    std::memcpy(storage.data(), &header, sizeof header);
    zflicdest = storage.data();
    int checked = 0;
    for (const auto &entry : fs::directory_iterator(samples_dir)) {
        const std::string name = entry.path().filename().string();
        if (std::find(std::begin(well_formed_samples), std::end(well_formed_samples), name) !=
            std::end(well_formed_samples)) {
            continue;
        }
        for (int playmode : {0, 1}) {
            SCOPED_TRACE(name + (playmode ? " from memory" : " from disk"));
            const int opened = zbeginflic(entry.path().c_str(), playmode, 1);
            EXPECT_TRUE(opened >= 0 && opened <= 3) << opened;
            const int plays = opened == 0 ? std::min(zflicheader.frames + 2, 64) : 0;
            for (int n = 0; n < plays; ++n) {
                const int status = zplayflicframe();
                EXPECT_TRUE(status == 0 || (status >= 4 && status <= 6)) << status;
            }
            zendflic();
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(std::all_of(storage.end() - long(guard), storage.end(),
                            [](uint8_t p) { return p == 0xAA; }));
}

} // namespace
