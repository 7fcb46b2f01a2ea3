#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine::backend {

// Writes 8-bit RGBA pixels (rows top to bottom) as a PNG; false with the reason logged.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine::backend
