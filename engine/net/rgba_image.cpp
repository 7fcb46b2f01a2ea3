/*
 * Turns encoded picture bytes into an RgbaImage through stb_image. Size limits are checked on the
 * header before any pixels are decoded. The outcome is either an image or an error text in the
 * result, which HttpClient::Poll() passes on to the request.
 */
#include "engine/net/rgba_image.h"

#include <stb/stb_image.h>

#include <climits>
#include <cstring>

namespace engine {

ImageDecodeResult DecodeImage(std::string_view bytes) {
    ImageDecodeResult result;
    if (bytes.empty()) {
        result.error = "no picture data";
        return result;
    }
    // stb_image takes the length as an int, so a larger size could not be passed on intact.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        result.error = "picture data too large";
        return result;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // Read the size first: the decoder would otherwise allocate whatever the header claims.
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) {
        const char* reason = stbi_failure_reason();
        result.error = std::string("cannot decode picture: ") + (reason ? reason : "unknown format");
        return result;
    }
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) {
        result.error = "picture is " + std::to_string(width) + "x" + std::to_string(height) + ", larger than " +
                       std::to_string(kMaxImageSide) + " on a side";
        return result;
    }
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count,
    // so the size below uses 4 instead.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (pixels == nullptr) {
        const char* reason = stbi_failure_reason();
        result.error = std::string("cannot decode picture: ") + (reason ? reason : "unknown error");
        return result;
    }
    RgbaImage image;
    image.width = width;
    image.height = height;
    // Widened before multiplying, so the product is not computed in int.
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    image.pixels.assign(pixels, pixels + size);
    stbi_image_free(pixels);
    result.image = std::move(image);
    return result;
}

}  // namespace engine
