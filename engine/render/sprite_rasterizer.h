#pragma once
#include <cstdint>
#include <vector>

#include "engine/ui/sprites/sprite_shape.h"

namespace engine {

// What a sprite looks like at one size on screen: the shape's geometry (content/ui/README.md)
// worked out for a draw rectangle of width x height pixels.
struct SpriteRasterParams {
    SpriteShape shape;
    int width = 0;
    int height = 0;
    // Pixels per native unit for outline widths.
    float lengthScale = 1.0f;
    // Rounded panels: the corner radius in pixels (it does not scale with the rectangle).
    float cornerRadius = 0.0f;
};

// Signed distance in pixels from the shape's edge at pixel-space point (x, y), y up from the
// bottom-left of the rectangle: negative inside.
float SpriteDistance(const SpriteRasterParams& params, float x, float y);

// Anti-aliased coverage, width x height bytes, rows top to bottom (row 0 is the top edge).
std::vector<uint8_t> RasterizeSprite(const SpriteRasterParams& params);

}  // namespace engine
