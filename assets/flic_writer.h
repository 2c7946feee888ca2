// Writer of FLI and FLC animations, which the toolkit only plays: the 128-byte header, frames of
// chunks, and an encoder for every chunk type the player decodes. A picture is width x height
// palette indices, row by row; palettes hold components 0-63.
#pragma once

#include <cstdint>
#include <vector>

#include "drawing.h"

enum class flic_kind { fli, flc };

using picture_bytes = std::vector<uint8_t>;
using chunk_bytes = std::vector<uint8_t>;

class flic_writer {
  public:
    // `speed` is in the file's own unit: 1/70 s for FLI, milliseconds for FLC.
    flic_writer(flic_kind kind, int width, int height, int speed);

    int width() const { return width_; }
    int height() const { return height_; }
    flic_kind kind() const { return kind_; }

    // Appends a frame (magic F1FAh) of these chunks, or a prefix frame (F100h) that holds bytes
    // a player passes over, or a frame with another magic (only for fixtures of bad files).
    void add_frame(const std::vector<chunk_bytes> &chunks);
    void add_prefix_frame(const std::vector<uint8_t> &content);
    void add_frame_with_magic(uint16_t magic, const std::vector<chunk_bytes> &chunks);

    // The whole file; `frames` in the header counts every frame added but the last, which is
    // taken as the ring frame. `magic` replaces the kind's magic for fixtures of bad files.
    std::vector<uint8_t> file_bytes() const;
    std::vector<uint8_t> file_bytes_with_magic(uint16_t magic) const;

    // Chunks of this animation's size and kind.
    // Colour packets for the entries in which `now` differs from `before` (every entry when
    // `before` is null): type 11 with 0-63 for FLI, type 4 with 0-255 for FLC.
    chunk_bytes colour_chunk(const palette_bytes *before, const palette_bytes &now) const;
    chunk_bytes byte_run_chunk(const picture_bytes &picture) const; // 15
    chunk_bytes byte_delta_chunk(const picture_bytes &before, const picture_bytes &now) const;
    chunk_bytes word_delta_chunk(const picture_bytes &before, const picture_bytes &now) const;
    chunk_bytes raw_chunk(const picture_bytes &picture) const; // 16
    chunk_bytes black_chunk() const;                           // 13
    // A postage stamp (18): a small copy of the picture, which players pass over.
    chunk_bytes stamp_chunk(const picture_bytes &picture) const;
    // Any type with any data (only for fixtures of bad files).
    static chunk_bytes chunk_of_type(int type, const std::vector<uint8_t> &data);

  private:
    flic_kind kind_;
    int width_, height_, speed_;
    std::vector<std::vector<uint8_t>> frames_;
    std::vector<bool> prefix_;
};
