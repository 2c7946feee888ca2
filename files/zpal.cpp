// Palette files (.pal): a whole palette as 768 bytes of 0-63 components, no header.
#include <cstdio>

#include "zbk.h"
#include "zinternal.h"

ZBK_MODULE(zpal);

void zreadpalfile(const char *filename, uint8_t *p) {
    // With a library selected the open itself ends the program when the library is missing.
    if (!zlibopenfile(filename, true)) zfatal(true, "\nCould not find palette file.\n");
    loader_input in;
    for (int index = 0; index < 256; ++index) {
        uint8_t rgb[3];
        if (!in.read(rgb, sizeof rgb)) break;
        zstorergb(uint8_t(index), rgb[0], rgb[1], rgb[2], p);
    }
    fclose(zlibfile);
}

void zwritepalfile(const char *filename, const uint8_t *p) {
    FILE *file = fopen(filename, "wb");
    if (!file) return;
    fwrite(p, 1, 768, file);
    fclose(file);
}
