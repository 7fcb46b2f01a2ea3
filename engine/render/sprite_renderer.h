#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/ui/sprites/i_sprite_renderer.h"

namespace engine {

// A vector sprite standing in the world (a marker, a balloon's shine): a flat quad facing -Z
// of the object, nativeSize / pixelsPerUnit metres, tinted by color, drawn with the
// transparent renderers from both sides.
class SpriteRenderer : public Component, public ISpriteRenderer {
    GB_COMPONENT(SpriteRenderer, Component)
public:
    // Name in the sprite registry; empty is a plain rectangle.
    std::string sprite;
    Color color = Color::white();
    // Native sprite units per metre.
    float pixelsPerUnit = 100.0f;
    GB_FIELDS(sprite, color, pixelsPerUnit)

    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer& other);

    Color GetSpriteColor() const override { return color; }
    void SetSpriteColor(Color c) override { color = c; }
    void SetSprite(const std::string& spriteName) override { sprite = spriteName; }

    // Width and height in metres before the transform's scale.
    Vector2 WorldSize() const;
    // The material drawn: the sprite's texture and the current colour. Valid until the next call.
    const std::shared_ptr<Material>& DrawMaterial();

    static const std::vector<SpriteRenderer*>& All();
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Material> drawMaterial;
    std::string textureSprite;
};

}  // namespace engine
