/*
 * Saves a block of RGBA pixels to disk as a PNG through stb_image_write, logging the path when it
 * gives up.
 */
#include "engine/backend/png_writer.h"

#include <stb/stb_image_write.h>

#include "engine/base/log.h"

namespace engine::backend {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // stb reads height rows of width * 4 bytes unchecked, so 2 x 3 pixels need exactly 24.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error("Screenshot " + path + " has no picture to write");
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Error("Cannot write screenshot " + path);
        return false;
    }
    return true;
}

}  // namespace engine::backend
