// The two other FLI/FLC decoders that the animation benchmark measures, each behind the same
// small interface (their headers clash with the toolkit's, so they live in units of their own).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class flic_peer {
  public:
    virtual ~flic_peer() = default;
    // Decodes the next frame (after the ring frame, frame 2); false when the decoder fails.
    virtual bool next_frame() = 0;
    // The frame's top-left pixel, so that the work cannot be left out.
    virtual uint8_t first_pixel() const = 0;
};

// Null when the decoder refuses the file. The file's bytes must outlive the decoder.
std::unique_ptr<flic_peer> open_libavcodec_flic(std::vector<uint8_t> &file);
std::unique_ptr<flic_peer> open_allegro_fli(std::vector<uint8_t> &file);
