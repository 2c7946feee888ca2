#include "png_writer.h"

#include "host_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace frontend {
namespace {

bool sizes_match(int width, int height, std::span<const uint8_t> rgb) {
    return width > 0 && height > 0 &&
           rgb.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
}

// libpng reports errors by longjmp: this function holds no objects with destructors, so the
// jump leaves nothing behind.
bool encode(std::FILE *file, int width, int height, const uint8_t *rgb) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t row_bytes = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y) png_write_row(png, rgb + static_cast<size_t>(y) * row_bytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool write_png(const std::string &path, int width, int height, std::span<const uint8_t> rgb) {
    if (!sizes_match(width, height, rgb)) return false;
    host_file file = open_host_file(path, "wb");
    if (!file) return false;
    const bool encoded = encode(file.get(), width, height, rgb.data());
    // A full disk shows up only when the buffered bytes are flushed; a broken file is removed
    // so that nobody takes it for a picture.
    const bool written = std::fclose(file.release()) == 0 && encoded;
    if (!written) std::remove(path.c_str());
    return written;
}

} // namespace frontend
