/*
 * Writes small pictures with write_png and reads them back through libpng's simplified API, to
 * check the size, the format and each byte. Refused input must return false and leave no file
 * behind. The fixture gives each test a scratch folder and deletes it afterwards.
 */
#include "png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <filesystem>
#include <numeric>
#include <vector>

namespace frontend {
namespace {

// ok turns true after both reading steps succeed. format is the one stored in the file, not the
// one the pixels are converted to.
struct read_picture {
    bool ok = false;
    png_uint_32 width = 0, height = 0, format = 0;
    std::vector<uint8_t> rgb;
};

read_picture read_png(const std::string &path) {
    read_picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    picture.width = image.width;
    picture.height = image.height;
    // The file's own format must be saved before the next line replaces it with the wanted one.
    // The buffer size is computed from the new format: 5x3 in RGB is 45 bytes.
    picture.format = image.format;
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 packs the rows without gaps, as in the array they are compared with.
    picture.ok = png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr);
    return picture;
}

class png_writer_test : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("png_writer_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string file(const std::string &name) const { return (folder_ / name).string(); }

  private:
    std::filesystem::path folder_;
};

TEST_F(png_writer_test, writes_rgb8_that_reads_back_pixel_for_pixel) {
    // 5x3 with every byte different, so a swapped row, column or component shows.
    std::vector<uint8_t> rgb(5 * 3 * 3);
    // The 45 bytes run from 10 to 54, so no value repeats.
    std::iota(rgb.begin(), rgb.end(), uint8_t{10});
    ASSERT_TRUE(write_png(file("small.png"), 5, 3, rgb));

    const read_picture picture = read_png(file("small.png"));
    ASSERT_TRUE(picture.ok);
    EXPECT_EQ(picture.width, 5u);
    EXPECT_EQ(picture.height, 3u);
    EXPECT_EQ(picture.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));
    EXPECT_EQ(picture.rgb, rgb);
}

TEST_F(png_writer_test, refuses_pictures_whose_size_does_not_match_and_writes_nothing) {
    const std::vector<uint8_t> rgb(4 * 2 * 3);
    // The buffer holds 24 bytes, right for 4x2. 4x3 needs 36 and 3x2 needs 18. -4 by -2 also
    // multiplies out to 24, so a check of the product alone would let it through.
    struct {
        int width, height;
    } const sizes[] = {{4, 3}, {3, 2}, {0, 2}, {4, 0}, {-4, -2}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        EXPECT_FALSE(write_png(file("bad.png"), size.width, size.height, rgb));
        EXPECT_FALSE(std::filesystem::exists(file("bad.png")));
    }
}

TEST_F(png_writer_test, reports_a_file_that_cannot_be_created) {
    // Three bytes are right for one pixel, so the missing folder is what makes the write fail.
    const std::vector<uint8_t> rgb(3, 0);
    EXPECT_FALSE(write_png(file("no such folder/picture.png"), 1, 1, rgb));
}

} // namespace
} // namespace frontend
