#pragma once
#include <memory>
#include <string>

#include "engine/ui/widgets/graphic.h"

namespace engine {

class Texture;

// A texture in a UI rectangle (a downloaded picture, a render target).
class RawImage : public Graphic {
    GB_COMPONENT(RawImage, Graphic)
public:
    // Texture name, resolved by the renderer.
    std::string texture;
    // The part of the texture shown: x, y, width, height in 0..1.
    Vector4 uvRect{0, 0, 1, 1};
    GB_FIELDS(texture, uvRect)

    // A picture set from code (a download); drawn instead of the named texture when set.
    std::shared_ptr<Texture> runtimeTexture;
};

}  // namespace engine
