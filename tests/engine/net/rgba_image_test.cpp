/*
 * Feeds DecodeImage a PNG built in memory, then broken variants of it, checking the pixels of the
 * good one and the missing image of the others.
 */
#include "engine/net/rgba_image.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

namespace engine {
namespace {

std::string OnePixelPng() {
    // The four channel values differ, so a swapped channel order would fail the comparison.
    const unsigned char pixel[4] = {9, 8, 7, 255};
    std::string png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &png, 1, 1, 4, pixel, 4);
    return png;
}

TEST(DecodeImage, ReadsAPng) {
    const ImageDecodeResult result = DecodeImage(OnePixelPng());
    ASSERT_TRUE(result.image) << result.error;
    EXPECT_EQ(result.image->width, 1);
    EXPECT_EQ(result.image->pixels, (std::vector<std::uint8_t>{9, 8, 7, 255}));
}

TEST(DecodeImage, RefusesEmptyGarbledAndHugePictures) {
    EXPECT_FALSE(DecodeImage("").image);
    EXPECT_FALSE(DecodeImage("not a picture").image);
    std::string png = OnePixelPng();
    // Half the file still opens with a valid PNG signature but breaks off early.
    EXPECT_FALSE(DecodeImage(png.substr(0, png.size() / 2)).image);
    // The IHDR width sits at bytes 16..19: claim 100000 pixels across.
    png[16] = 0;
    png[17] = 0x01;
    png[18] = static_cast<char>(0x86);
    png[19] = static_cast<char>(0xA0);
    const ImageDecodeResult huge = DecodeImage(png);
    // A refusal shows as an empty image plus a message for the caller.
    EXPECT_FALSE(huge.image);
    EXPECT_FALSE(huge.error.empty());
}

}  // namespace
}  // namespace engine
