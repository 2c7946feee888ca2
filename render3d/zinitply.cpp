// The per-row edge tables that the flat and the shaded polygon fills share.
#include <algorithm>

#include "zbk.h"

ZBK_MODULE(zinitply);

int16_t *zpolyleft = nullptr;
int16_t *zpolyright = nullptr;
int16_t *zpolyleftshade = nullptr;
int16_t *zpolyrightshade = nullptr;
int16_t *zpolyspare1 = nullptr;
int16_t *zpolyspare2 = nullptr;
int16_t *zpolyblank = nullptr;
int16_t zpolyrows = 0;

namespace {

int16_t **const tables[] = {&zpolyleft,   &zpolyright,  &zpolyleftshade, &zpolyrightshade,
                            &zpolyspare1, &zpolyspare2, &zpolyblank};

} // namespace

void zreservepoly(int rows) {
    zpolyrows = std::max<int16_t>(as_int16(rows), 0);
    for (int16_t **table : tables) *table = new int16_t[size_t(zpolyrows)]();
    std::fill_n(zpolyblank, zpolyrows, zpolyempty);
}

// The pointers are cleared, so that a fill after the release finds no rows instead of freed
// memory.
void zreleasepoly() {
    for (int16_t **table : tables) {
        delete[] * table;
        *table = nullptr;
    }
    zpolyrows = 0;
}
