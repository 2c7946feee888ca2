// Helpers of the animation player's tests: the frames the generator recorded beside each
// animation it wrote, the picture and palette a played frame left behind, and animation files
// laid out chunk by chunk.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "file_bytes.h"

const std::string flic_fixture_dir = ZBK_BINARY_DIR "/fixtures";

// A frame as a viewer sees it: width x height palette indices and the palette (0-63) they show.
struct shown_frame {
    bool colours_known = true;
    std::array<uint8_t, 768> colours{};
    std::vector<uint8_t> picture;
};

// NAME.frames: per frame a byte that tells whether a colour chunk came yet, the palette and the
// picture, as the generator wrote them.
inline std::vector<shown_frame> recorded_frames(const std::string &animation, int width,
                                                int height) {
    const std::vector<uint8_t> dump = read_bytes(flic_fixture_dir + "/" + animation + ".frames");
    const size_t pixels = size_t(width) * size_t(height), each = 1 + 768 + pixels;
    std::vector<shown_frame> frames;
    for (size_t at = 0; at + each <= dump.size(); at += each) {
        shown_frame f;
        f.colours_known = dump[at] != 0;
        std::memcpy(f.colours.data(), &dump[at + 1], 768);
        f.picture.assign(dump.begin() + long(at + 769), dump.begin() + long(at + each));
        frames.push_back(f);
    }
    return frames;
}

// The top-left width x height pixels of rows `pitch` bytes apart, and the DAC's palette.
inline shown_frame frame_at(const uint8_t *pixels, int pitch, int width, int height) {
    shown_frame f;
    for (int y = 0; y < height; ++y)
        f.picture.insert(f.picture.end(), pixels + y * pitch, pixels + y * pitch + width);
    zpullpalette(0, 255, f.colours.data());
    return f;
}

// An animation file: the 128-byte header, then frames of chunks.
struct flic_file {
    file_bytes bytes;
    int frames = 0;

    flic_file(int magic, int frame_count, int width, int height, int speed) {
        bytes.word(0).word(0).word(magic).word(frame_count).word(width).word(height).word(8);
        bytes.word(0).word(speed).word(0);
        bytes.bytes.resize(128, 0);
    }
    // A frame of these chunks, each given as its type and data.
    flic_file &frame(const std::vector<std::pair<int, file_bytes>> &chunks, int magic = 0xF1FA) {
        file_bytes body;
        for (const auto &[type, data] : chunks) {
            body.word(int(6 + data.bytes.size())).word(0).word(type).append(data.bytes);
        }
        bytes.word(int(16 + body.bytes.size())).word(0).word(magic).word(int(chunks.size()));
        bytes.bytes.resize(bytes.bytes.size() + 8, 0);
        bytes.append(body.bytes);
        ++frames;
        return *this;
    }
};
