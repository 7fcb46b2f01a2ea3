/*
 * Turns a named sprite shape into a texture and an unlit, transparent material, and keeps the list
 * of enabled sprite renderers. DrawMaterial builds the material on first use, takes the texture
 * from a cache shared by name, and sets the colour again on each call, so a changed sprite or
 * colour takes effect at the next call.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/component_registry.h"
#include "engine/render/sprite_rasterizer.h"
#include "engine/ui/sprites/sprite_registry.h"

namespace engine {

GB_REGISTER_COMPONENT(SpriteRenderer);

namespace {

std::vector<SpriteRenderer*>& List() {
    static std::vector<SpriteRenderer*> list;
    return list;
}

// A white picture of the sprite with its coverage in alpha, made once per sprite.
std::shared_ptr<Texture> SpriteTexture(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Texture>, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const SpriteShape shape = name.empty() || !SpriteRegistry::Find(name) ? SpriteShape{} : *SpriteRegistry::Find(name);
    // Twice the native size, at most 512 texels a side.
    const float fit =
        std::min({2.0f, 512.0f / std::max(shape.nativeSize.x, 1.0f), 512.0f / std::max(shape.nativeSize.y, 1.0f)});
    // A 400 x 100 shape gets fit = min(2, 1.28, 5.12) = 1.28, hence 512 x 128 texels. Outline
    // width and corner radius scale by the same fit, which keeps the shape's proportions.
    SpriteRasterParams params;
    params.shape = shape;
    params.width = std::max(2, static_cast<int>(std::lround(shape.nativeSize.x * fit)));
    params.height = std::max(2, static_cast<int>(std::lround(shape.nativeSize.y * fit)));
    params.lengthScale = fit;
    params.cornerRadius = shape.cornerRadius * fit;
    const std::vector<uint8_t> coverage = RasterizeSprite(params);
    std::vector<uint8_t> rgba(coverage.size() * 4, 255);
    for (size_t i = 0; i < coverage.size(); ++i) rgba[i * 4 + 3] = coverage[i];
    auto texture = Texture::FromPixels(params.width, params.height, std::move(rgba), "Sprite:" + name);
    texture->wrap = TextureWrap::Clamp;
    cache.emplace(name, texture);
    return texture;
}

}  // namespace

// drawMaterial and textureSprite are left out, so the copy builds its own material; sharing one
// would let either renderer recolour the other.
SpriteRenderer::SpriteRenderer(const SpriteRenderer& other)
    : Component(other), sprite(other.sprite), color(other.color), pixelsPerUnit(other.pixelsPerUnit) {}

Vector2 SpriteRenderer::WorldSize() const {
    const SpriteShape* shape = sprite.empty() ? nullptr : SpriteRegistry::Find(sprite);
    const Vector2 native = shape ? shape->nativeSize : SpriteShape{}.nativeSize;
    // Zero or a negative value falls back to 100, which also avoids dividing by zero: 200 native
    // units then span 2 world units.
    const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return {native.x / ppu, native.y / ppu};
}

const std::shared_ptr<Material>& SpriteRenderer::DrawMaterial() {
    if (!drawMaterial) {
        drawMaterial = std::make_shared<Material>();
        drawMaterial->name = "Sprite";
        drawMaterial->blend = MaterialBlend::Transparent;
        drawMaterial->unlit = true;
        drawMaterial->doubleSided = true;
        textureSprite = "\n";  // forces the first lookup
    }
    if (textureSprite != sprite) {
        drawMaterial->mainTexture = SpriteTexture(sprite);
        textureSprite = sprite;
    }
    drawMaterial->color = color;
    return drawMaterial;
}

// This is the live list, so enabling or disabling a renderer while looping over it can invalidate
// the iterators.
const std::vector<SpriteRenderer*>& SpriteRenderer::All() { return List(); }

void SpriteRenderer::OnEnable() {
    // A repeated enable adds nothing, and a renderer enabled again after a disable goes to the
    // end.
    if (std::find(List().begin(), List().end(), this) == List().end()) List().push_back(this);
}

void SpriteRenderer::OnDisable() { std::erase(List(), this); }

}  // namespace engine
