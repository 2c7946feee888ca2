#include "picture_scaling.h"

#include <algorithm>
#include <array>
#include <vector>

namespace frontend {
namespace {

constexpr uint32_t whole_weight = 256;

// An output pixel along one axis: the two pixels of the mode it lies between and the weight of
// the second, out of whole_weight.
struct tap {
    int first = 0, second = 0;
    uint32_t weight = 0;
};

// The taps of `placed` output pixels along an axis of `length` mode pixels enlarged by `factor`
// to `enlarged`: output pixel x samples the enlargement at (x + 1/2) * enlarged / placed - 1/2,
// computed in units of 1 / (2 * placed) so that it is exact.
std::vector<tap> taps_along(int factor, int enlarged, int placed) {
    std::vector<tap> taps(placed);
    const long long unit = 2LL * placed;
    for (int x = 0; x < placed; ++x) {
        const long long at = std::max((2LL * x + 1) * enlarged - placed, 0LL);
        const int left = std::min(int(at / unit), enlarged - 1);
        const int right = std::min(left + 1, enlarged - 1);
        tap &t = taps[x];
        t.first = left / factor;
        t.second = right / factor;
        t.weight = t.first == t.second ? 0 : uint32_t(at % unit * whole_weight / unit);
    }
    return taps;
}

uint32_t blend(uint32_t a, uint32_t b, uint32_t weight) {
    const uint32_t keep = whole_weight - weight;
    const uint32_t red_blue = ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8 & 0xFF00FF;
    const uint32_t green = ((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8 & 0x00FF00;
    return red_blue | green;
}

uint32_t pixel_at(const uint8_t *rgb) {
    return uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
}

// Rows of the mode scaled across, two kept: consecutive output rows mostly lie between the same
// two.
class scaled_rows {
  public:
    scaled_rows(const virtual_pc::screen_image &picture, std::vector<tap> across)
        : picture_(picture), across_(std::move(across)) {
        for (auto &row : rows_) row.pixels.resize(across_.size());
    }

    // Row y, scaled anew where it is not kept, in place of a row other than `keep`.
    const uint32_t *row(int y, int keep) {
        for (const auto &row : rows_)
            if (row.y == y) return row.pixels.data();
        cached &row = rows_[0].y == keep ? rows_[1] : rows_[0];
        row.y = y;
        const uint8_t *source = &picture_.rgb[size_t(y) * picture_.width * 3];
        for (size_t x = 0; x < across_.size(); ++x) {
            const tap &t = across_[x];
            const uint32_t first = pixel_at(source + t.first * 3);
            row.pixels[x] =
                t.weight ? blend(first, pixel_at(source + t.second * 3), t.weight) : first;
        }
        return row.pixels.data();
    }

  private:
    struct cached {
        int y = -1;
        std::vector<uint32_t> pixels;
    };
    const virtual_pc::screen_image &picture_;
    std::vector<tap> across_;
    std::array<cached, 2> rows_;
};

} // namespace

void scale_picture_into(const virtual_pc::screen_image &picture, const screen_scaling &scaling,
                        uint32_t *pixels, int pitch) {
    const screen_rect &place = scaling.picture;
    scaled_rows rows(picture, taps_along(scaling.factor_x, scaling.enlarged_width, place.width));
    const std::vector<tap> down =
        taps_along(scaling.factor_y, scaling.enlarged_height, place.height);
    auto *line = reinterpret_cast<uint8_t *>(pixels);
    for (int y = 0; y < place.height; ++y, line += pitch) {
        auto *out = reinterpret_cast<uint32_t *>(line);
        const tap &t = down[y];
        const uint32_t *first = rows.row(t.first, t.second);
        if (!t.weight) {
            std::copy_n(first, place.width, out);
            continue;
        }
        const uint32_t *second = rows.row(t.second, t.first);
        for (int x = 0; x < place.width; ++x) out[x] = blend(first[x], second[x], t.weight);
    }
}

} // namespace frontend
