#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/render/coverage_atlas.h"
#include "engine/render/texture.h"
#include "engine/ui/core/rect.h"
#include "engine/ui/core/ui_draw_list.h"

namespace engine {

class Image;
class Text;
class RawImage;

// A vertex of the UI in screen pixels (from the bottom-left).
struct UIVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// A run of triangles with one texture and one clip rectangle.
struct UIDrawCommand {
    // nullptr: the coverage atlas (sprites, text, solid rectangles), tinted by the vertex colour.
    std::shared_ptr<Texture> texture;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool clipped = false;
    // Screen pixels.
    Rect clip;
    // Every triangle lies where the atlas has full coverage (solid rectangles, the middle of a
    // filled panel): drawn with the vertex colour alone, without reading the atlas.
    bool solid = false;
};

struct UIGeometry {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UIDrawCommand> commands;
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

// Turns the canvases' draw list into triangles: images with their vector sprites rasterised
// at the size they appear (rounded panels and capsules as nine-slices), fills, text and raw
// images, with canvas-group alpha and mask clipping applied. Needs no graphics API; the
// window's renderer uploads the geometry and the atlas.
class UIMeshBuilder {
public:
    explicit UIMeshBuilder(int atlasSize = 2048);

    void Build(const std::vector<UIDrawItem>& items, UIGeometry& out);
    CoverageAtlas& atlas() { return coverage; }

private:
    struct Mapping;
    bool BuildOnce(const std::vector<UIDrawItem>& items, UIGeometry& out);
    bool AddImage(const UIDrawItem& item, Image& image, UIGeometry& out);
    bool AddText(const UIDrawItem& item, Text& text, UIGeometry& out);
    void AddRawImage(const UIDrawItem& item, RawImage& raw, UIGeometry& out);
    void Begin(UIGeometry& out, const std::shared_ptr<Texture>& texture, const UIDrawItem& item, bool solid = false);
    const CoverageAtlas::Region* SpriteRegion(const struct SpriteRasterParams& params);

    CoverageAtlas coverage;
    using SpriteKey = std::tuple<int, int, int, int, int, int, int, int>;
    std::map<SpriteKey, CoverageAtlas::Region> sprites;
    uint64_t spritesGeneration = 0;
};

// The polygon of a radial fill over the unit square (centre (0.5, 0.5)), as a fan: the centre
// first, then points on the square's edge. origin: 0 bottom, 1 right, 2 top, 3 left. Empty for
// amount <= 0.
std::vector<Vector2> RadialFillPolygon(float amount, int origin, bool clockwise);

}  // namespace engine
