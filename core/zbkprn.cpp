// Formatted text: printf-style formatting into a 252-byte buffer, then drawn as a string.
#include <cstdarg>
#include <cstdio>

#include "zbk.h"

ZBK_MODULE(zbkprn);

int zdrawformatted(int x, int y, const font *f, const char *format, ...) {
    char text[252];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args); // a longer text is cut at 251 characters
    va_end(args);
    return zprinttext(x, y, f, text);
}
