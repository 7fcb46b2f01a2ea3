#pragma once
#include <string>

#include "engine/math/vector.h"

namespace engine {

// A renderer that draws a sprite in the world. The renderer's sprite component implements it
// so tweens and flip-books can drive one without depending on the renderer.
class ISpriteRenderer {
public:
    virtual ~ISpriteRenderer() = default;
    virtual Color GetSpriteColor() const = 0;
    virtual void SetSpriteColor(Color color) = 0;
    // Sprite name from the sprite registry.
    virtual void SetSprite(const std::string& spriteName) = 0;
};

}  // namespace engine
