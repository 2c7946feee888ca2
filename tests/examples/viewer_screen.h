// Reading the 3D viewers' screens: which palette entry each pixel shows, where the objects are,
// and whether a solid shows a crack.
#pragma once

#include <map>
#include <vector>

#include "headless_run.h"
#include "zbk.h"

using rgb = std::array<int, 3>;

// 8-bit RGB as the card scans a DAC entry out (a 6-bit level v becomes v << 2 | v >> 4).
inline rgb scanned_colour(const uint8_t *p, int index) {
    auto scan = [](uint8_t level) { return level << 2 | level >> 4; };
    return {scan(p[3 * index]), scan(p[3 * index + 1]), scan(p[3 * index + 2])};
}

// The palette entries each screen colour can stand for.
inline std::map<rgb, std::vector<int>> entries_by_colour(const uint8_t *p) {
    std::map<rgb, std::vector<int>> entries;
    for (int i = 0; i < 256; ++i) entries[scanned_colour(p, i)].push_back(i);
    return entries;
}

inline bool is_black(const screen_picture &screen, int x, int y) {
    return screen.at(x, y) == rgb{0, 0, 0};
}

inline int lit_pixels(const screen_picture &screen) {
    int lit = 0;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) lit += !is_black(screen, x, y);
    return lit;
}

// Black pixels with a lit pixel within `reach` on each of the four sides. With a reach of 1
// these are cracks, which a solid's faces leave none of; with a larger reach, the insides of
// outlines.
inline int enclosed_black(const screen_picture &screen, int reach) {
    auto lit_along = [&](int x, int y, int dx, int dy) {
        for (int k = 1; k <= reach; ++k) {
            const int sx = x + k * dx, sy = y + k * dy;
            if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height) return false;
            if (!is_black(screen, sx, sy)) return true;
        }
        return false;
    };
    int found = 0;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
            found += is_black(screen, x, y) && lit_along(x, y, -1, 0) && lit_along(x, y, 1, 0) &&
                     lit_along(x, y, 0, -1) && lit_along(x, y, 0, 1);
    return found;
}

struct pixel_area {
    int count = 0;
    double x = 0, y = 0; // centre
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int box_area() const { return count ? (right - left + 1) * (bottom - top + 1) : 0; }
};

// The pixels whose colour passes the test.
template <typename Test> pixel_area area_of(const screen_picture &screen, Test &&test) {
    pixel_area area;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) {
            if (!test(screen.at(x, y))) continue;
            ++area.count, area.x += x, area.y += y;
            area.left = std::min(area.left, x), area.right = std::max(area.right, x);
            area.top = std::min(area.top, y), area.bottom = std::max(area.bottom, y);
        }
    if (area.count) area.x /= area.count, area.y /= area.count;
    return area;
}
