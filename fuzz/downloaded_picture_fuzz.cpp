// Downloaded pictures (badges, advertisements): any bytes decode to a picture of the promised
// shape or to an error, never a failure or an oversized allocation.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/net/rgba_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const engine::ImageDecodeResult result = engine::DecodeImage(bytes);
    if (result.image.has_value() == !result.error.empty()) std::abort();
    if (const auto& image = result.image) {
        if (image->width <= 0 || image->height <= 0 || image->width > engine::kMaxImageSide ||
            image->height > engine::kMaxImageSide ||
            image->pixels.size() != static_cast<std::size_t>(image->width) * image->height * 4)
            std::abort();
    }
    return 0;
}
