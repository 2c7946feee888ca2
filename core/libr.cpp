// The data library: one file of named entries behind a scrambled directory and password, and the
// library-aware open through which every loader reads its file.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zbk.h"
#include "zinternal.h"

// Unscrambles the directory of a library file into a linked list when a library is selected, so
// that later loads can look their names up in it. zuselibrary drops the old list, then
// zopenlibrary reads header and directory and closes the stream. For each load zlibopenfile
// reopens the file, rereads the header, finds the entry, seeks to its data and checks the
// password. Stream, found entry and generator state are globals, so one load must finish before
// the next begins.
ZBK_MODULE(libr);

char *zlibraryname = nullptr;
libentry *zlibentries = nullptr;
FILE *zlibfile = nullptr;
int16_t zlibfound = 0;
int32_t zliboffset = 0;
int32_t zlibsize = 0;
char zlibpassword[16] = {};
char zlibpwfield[16] = {};
int32_t zlibseed = 0;
int32_t zlibstate = 0;

namespace {

// Two bytes that are not interpreted, a four-byte seed and the 15-byte password field: 2 + 4 + 15
// = 21.
constexpr long header_size = 21;
constexpr size_t password_length = 15;
// One length byte, 12 name bytes, two bytes that are skipped and a four-byte size: 1 + 12 + 2 + 4
// = 19.
constexpr long record_size = 19;
constexpr size_t longest_name = 12;

// The generator of the library format: a linear congruential step modulo 2^31, scaled to 0-255.
constexpr uint32_t step_multiplier = 1103515245u;
constexpr uint32_t step_increment = 12345u;
constexpr uint32_t step_modulus_mask = 0x7fffffffu;
constexpr double step_divisor = 2147483648.0;
constexpr double step_scale = 256.0;

char upper_case(int c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

long stream_length(FILE *stream) {
    long here = ftell(stream);
    fseek(stream, 0, SEEK_END);
    long length = ftell(stream);
    fseek(stream, here, SEEK_SET);
    return length;
}

} // namespace

[[noreturn]] void zfatal(bool switch_to_text, const char *format, ...) {
    if (switch_to_text) zswitchvideomode(3);
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    exit(1);
}

// The unsigned product wraps without overflow and the mask keeps the state below 2^31, so the
// result is the state's top eight bits, 0 to 255. From state 1 the next state is 1103527590, which
// gives 131.
int zlibstep() {
    uint32_t next = static_cast<uint32_t>(zlibstate) * step_multiplier + step_increment;
    zlibstate = static_cast<int32_t>(next & step_modulus_mask);
    return static_cast<int>(zlibstate / step_divisor * step_scale);
}

void zreadlibheader() {
    uint8_t header[header_size] = {}; // a truncated header reads as zeros
    fread(header, 1, sizeof header, zlibfile);
    zlibseed = int32_at(header + 2);
    zlibstate = zlibseed;
    memcpy(zlibpwfield, header + 6, password_length);
    zlibpwfield[password_length] = 0;
}

// Appends at the tail, so the list keeps file order and a lookup finds the first of two equal
// names. A node that cannot be allocated is left out without a message.
void zaddlibentry(const char *name, int32_t offset, int32_t size) {
    libentry *node = static_cast<libentry *>(calloc(1, sizeof(libentry)));
    if (!node) return;
    strncpy(node->name, name, longest_name);
    node->offset = offset;
    node->size = size;
    if (!zlibentries) {
        zlibentries = static_cast<libentry *>(calloc(1, sizeof(libentry)));
    }
    libentry *last = zlibentries;
    while (last->next) last = last->next;
    last->next = node;
}

void zdroplibentries(libentry *node) {
    while (node) {
        libentry *next = node->next;
        free(node);
        node = next;
    }
}

void zreadlibdirectory() {
    zlibentries = static_cast<libentry *>(calloc(1, sizeof(libentry)));
    const long file_length = stream_length(zlibfile);
    long position = header_size;
    for (;;) {
        // Each name is scrambled from the header's seed afresh, so the generator restarts for
        // every record.
        zlibstate = zlibseed;
        fseek(zlibfile, position, SEEK_SET);
        uint8_t record[record_size];
        if (fread(record, 1, sizeof record, zlibfile) != sizeof record) return;
        const long data_start = position + record_size;
        const uint32_t size = static_cast<uint32_t>(int32_at(record + 15));
        // A record whose data runs past the end of the file is as incomplete as a cut record.
        if (size > static_cast<uint64_t>(file_length - data_start)) return;
        char name[longest_name + 1] = {};
        const size_t length = record[0] < longest_name ? record[0] : longest_name;
        for (size_t i = 0; i < length; ++i) {
            // Narrowing to char wraps a negative difference: byte 10 less key 200 is -190, which
            // becomes 66, 'B'.
            const char plain = upper_case(record[1 + i] - zlibstep());
            if (plain == 0) break;
            name[i] = plain;
        }
        zliboffset = static_cast<int32_t>(data_start);
        zlibsize = static_cast<int32_t>(size);
        zaddlibentry(name, zliboffset, zlibsize);
        // The first record, at 21, has its data at 40; with 100 bytes of data the next record
        // starts at 140. An empty entry still advances by 19, so the scan ends.
        position = data_start + static_cast<long>(size);
    }
}

// Overwrites the caller's buffer with upper case, because strcmp is exact and the directory holds
// upper-case names. A name longer than 12 characters matches no entry, and a miss ends the
// program.
void zfindlibentry(char *name) {
    zlibfound = 0;
    for (char *c = name; *c; ++c) *c = upper_case(static_cast<unsigned char>(*c));
    const libentry *node = zlibentries ? zlibentries->next : nullptr;
    while (node && strcmp(node->name, name) != 0) node = node->next;
    if (!node) zfatal(true, "File not found in library: %s", name);
    zlibfound = 1;
    zliboffset = node->offset;
    zlibsize = node->size;
}

// Restarts the generator from the last header's seed, so it does not matter what was unscrambled
// before. Only the stored characters are compared: a field that unscrambles to a leading space
// holds no password and accepts any text.
int zverifypassword(const char *given) {
    zlibstate = zlibseed;
    char stored[password_length];
    size_t stored_length = 0;
    while (stored_length < password_length) {
        const char plain = static_cast<char>(zlibpwfield[stored_length] - zlibstep());
        if (plain == ' ') break;
        stored[stored_length++] = plain;
    }
    // Past the end of the given text every character counts as its terminating zero.
    bool given_ended = false;
    for (size_t i = 0; i < stored_length; ++i) {
        given_ended = given_ended || given[i] == 0;
        const char offered = given_ended ? 0 : upper_case(static_cast<unsigned char>(given[i]));
        if (stored[i] != offered) return 0;
    }
    return 1;
}

void zgivepassword(const char *text) {
    memset(zlibpassword, 0, sizeof zlibpassword);
    strncpy(zlibpassword, text, password_length);
}

int zfieldused(const char *field) {
    for (size_t i = 0; i < 16; ++i) {
        if (field[i] != ' ') return 1;
    }
    return 0;
}

// The caller drops the old list first, because the directory reader starts a new one. The header
// must be read before the directory, whose names need its seed.
int zopenlibrary() {
    if (!zlibraryname) return 0;
    zlibfile = fopen(zlibraryname, "rb");
    if (!zlibfile) zfatal(true, "\nCannot find library file: %s\n", zlibraryname);
    zreadlibheader();
    zreadlibdirectory();
    fclose(zlibfile);
    zlibfile = nullptr;
    return 1;
}

void zforgetlibrary() {
    free(zlibraryname);
    zlibraryname = nullptr;
}

void zuselibrary(const char *libraryname) {
    zforgetlibrary();
    if (!libraryname) return;
    zlibraryname = strdup(libraryname);
    zdroplibentries(zlibentries);
    zlibentries = nullptr;
    zopenlibrary();
}

bool zlibopenfile(const char *name, bool library_missing_is_fatal) {
    if (!zlibraryname) {
        zlibfile = fopen(name, "rb");
        return zlibfile != nullptr;
    }
    zlibfile = fopen(zlibraryname, "rb");
    if (!zlibfile) {
        if (library_missing_is_fatal) {
            zfatal(true, "\nCannot find library file: %s\n", zlibraryname);
        }
        return false;
    }
    // zverifypassword needs the seed and password field from this header. The directory is not
    // read again, so it must still match the file.
    zreadlibheader();
    std::string entry_name = name; // the lookup upper-cases its argument in place
    zfindlibentry(entry_name.data());
    fseek(zlibfile, zliboffset, SEEK_SET);
    if (!zverifypassword(zlibpassword)) zfatal(true, "Incorrect password");
    return true;
}

long zlibdatalength() {
    return zlibraryname ? zlibsize : stream_length(zlibfile);
}

uint8_t *lib2buf(const char *name) {
    if (!zlibraryname) return nullptr;
    zlibopenfile(name, true);
    const size_t size = static_cast<size_t>(zlibsize);
    // An empty entry still gets one byte, so that null keeps meaning failure. The buffer is the
    // caller's to free.
    uint8_t *buffer = static_cast<uint8_t *>(malloc(size ? size : 1));
    if (!buffer) {
        fclose(zlibfile);
        return nullptr;
    }
    if (fread(buffer, 1, size, zlibfile) != size) zfatal(false, "Read Failed (lib2buf).\n");
    fclose(zlibfile);
    return buffer;
}
