// Releasing blocks and reading their sizes.
#include <cstdlib>

#include "zbk.h"

ZBK_MODULE(zmiscb);

void zdiscardblock(block *b) {
    free(b);
}

int16_t zquerywidth(const block *b) {
    return b->width;
}

int16_t zqueryheight(const block *b) {
    return b->height;
}
