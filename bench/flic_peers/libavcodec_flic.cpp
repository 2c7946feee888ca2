// libavcodec's FLIC decoder fed the animation's frames as packets, the 128-byte header as its
// extra data; after the ring frame it goes on with frame 2, as the toolkit's ring does.
extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstring>

#include "flic_peers.h"

namespace {

struct frame_span {
    size_t at, size;
};

// Reads four bytes as a little-endian number: 00 01 00 00 gives 256. The top byte is widened
// before its shift so that a value of 128 or more does not land in an int's sign bit. The caller
// must make sure that at + 3 is inside the vector.
uint32_t dword_at(const std::vector<uint8_t> &bytes, size_t at) {
    return uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16) | uint32_t(bytes[at + 3])
                                                                                << 24;
}

// Where each frame starts and how long it is, from the end of the 128-byte header.
std::vector<frame_span> frame_spans(const std::vector<uint8_t> &file) {
    std::vector<frame_span> frames;
    for (size_t at = 128; at + 16 <= file.size();) {
        const size_t size = dword_at(file, at);
        // A size below the 16-byte frame header would stall or misalign the walk, and one past the
        // end would make a packet overrun the buffer. Either ends the list, keeping the frames
        // found so far.
        if (size < 16 || at + size > file.size()) break;
        frames.push_back({at, size});
        at += size;
    }
    return frames;
}

class libavcodec_flic : public flic_peer {
  public:
    explicit libavcodec_flic(const std::vector<uint8_t> &file)
        : bytes_(file), frames_(frame_spans(file)) {
        // libavcodec may read beyond a packet's end, so the last frame needs zeroed padding behind
        // it. The spans were taken from the unpadded file, so the padding is never counted as a
        // frame.
        bytes_.resize(bytes_.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_FLIC);
        context_ = avcodec_alloc_context3(codec);
        // Allocated with libavutil because avcodec_free_context releases it along with the
        // context.
        context_->extradata =
            static_cast<uint8_t *>(av_mallocz(128 + AV_INPUT_BUFFER_PADDING_SIZE));
        std::memcpy(context_->extradata, bytes_.data(), 128);
        context_->extradata_size = 128;
        context_->width = bytes_[8] | bytes_[9] << 8;
        context_->height = bytes_[10] | bytes_[11] << 8;
        // Two frames are the minimum because next_frame wraps to index 1.
        open_ = frames_.size() >= 2 && avcodec_open2(context_, codec, nullptr) == 0;
    }
    ~libavcodec_flic() override {
        av_frame_free(&picture_);
        av_packet_free(&packet_);
        avcodec_free_context(&context_);
    }
    bool opened() const { return open_; }

    bool next_frame() override {
        packet_->data = bytes_.data() + frames_[next_].at;
        packet_->size = int(frames_[next_].size);
        // With three frames the indices run 0, 1, 2, 1, 2: the last frame leads back to the
        // second, never to the first.
        next_ = next_ + 1 < frames_.size() ? next_ + 1 : 1;
        av_frame_unref(picture_);
        return avcodec_send_packet(context_, packet_) == 0 &&
               avcodec_receive_frame(context_, picture_) == 0;
    }
    // Valid only after next_frame has returned true; before that the picture has no data.
    uint8_t first_pixel() const override { return picture_->data[0][0]; }

  private:
    // Packets point into this copy, so it must not be resized once decoding starts.
    std::vector<uint8_t> bytes_;
    std::vector<frame_span> frames_;
    AVCodecContext *context_ = nullptr;
    AVPacket *packet_ = av_packet_alloc();
    AVFrame *picture_ = av_frame_alloc();
    size_t next_ = 0;
    bool open_ = false;
};

} // namespace

std::unique_ptr<flic_peer> open_libavcodec_flic(std::vector<uint8_t> &file) {
    auto decoder = std::make_unique<libavcodec_flic>(file);
    if (!decoder->opened()) return nullptr;
    return decoder;
}
