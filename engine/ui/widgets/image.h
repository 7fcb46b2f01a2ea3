#pragma once
#include <string>

#include "engine/ui/widgets/graphic.h"

namespace engine {

GB_ENUM(ImageType, Simple, Filled)
GB_ENUM(FillMethod, Horizontal, Vertical, Radial360)

// A sprite in a UI rectangle. A filled image shows only fillAmount of it: from the left
// (origin 0) or right (1) edge, from the bottom (0) or top (1) edge, or as a sector starting
// at the bottom (0), right (1), top (2) or left (3) and turning clockwise or not.
class Image : public Graphic {
    GB_COMPONENT(Image, Graphic)
public:
    // Name in the sprite registry; empty draws a solid rectangle.
    std::string sprite;
    ImageType type = ImageType::Simple;
    // Draw the sprite at its own aspect ratio, centred in the rectangle.
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    // 0..1; values outside are drawn clamped.
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    GB_FIELDS(sprite, type, preserveAspect, fillMethod, fillOrigin, fillAmount, fillClockwise)

    // Sets the fill amount clamped to 0..1.
    void SetFillAmount(float amount);
    // Gives the rectangle the sprite's native size (its anchors collapse to the lower anchor,
    // as a fixed size needs). Does nothing without a known sprite.
    void SetNativeSize();
    // The rectangle the sprite is drawn in, in local coordinates (smaller than rect() when the
    // aspect is preserved).
    Rect DrawRect() const;
};

}  // namespace engine
