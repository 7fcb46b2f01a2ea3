#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A decoded picture: 8-bit RGBA, rows top to bottom, width * height * 4 bytes. The renderer turns it
// into a texture; everything else treats it as plain data.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    bool Empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
};

struct ImageDecodeResult {
    std::optional<RgbaImage> image;  // set on success
    std::string error;               // why decoding failed; "" on success
};

// Largest side accepted when decoding, so a hostile file cannot ask for gigabytes.
inline constexpr int kMaxImageSide = 8192;

// Decodes PNG, JPEG, BMP, GIF (first frame) or TGA bytes into RGBA.
ImageDecodeResult DecodeImage(std::string_view bytes);

}  // namespace engine
