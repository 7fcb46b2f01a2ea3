#pragma once
#include <string_view>

#include "engine/anim/animated_color_target.h"
#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/ui/core/rect.h"
#include "engine/ui/core/transient.h"
#include "engine/ui/core/ui_component_cache.h"

namespace engine {

class RectTransform;
class Canvas;

// Something a canvas draws in its rectangle (an image, a label). The renderer draws
// color × tintColor with the alpha also multiplied by fadeAlpha and the canvas groups above.
// raycastTarget makes it catch pointer events. Animation clips drive its colour ("").
class Graphic : public Component, public AnimatedColorTarget {
public:
    using Super = Component;
    using Self = Graphic;
    static constexpr std::string_view StaticTypeName = "Graphic";
    std::string_view TypeName() const override { return StaticTypeName; }

    Color color = Color::white();
    bool raycastTarget = true;
    GB_FIELDS(color, raycastTarget)

    // Set by a button's colour transition; not saved.
    Transient<Color> tintColor{Color::white()};
    // Set by a toggle for its check mark; not saved.
    Transient<float> fadeAlpha{1.0f};

    Graphic() = default;
    // A clone (a prefab instance) starts untinted and fully shown like a new graphic: the
    // transient members take their initialisers here, not a value-initialised copy (0 alpha).
    Graphic(const Graphic& other)
        : Component(other), AnimatedColorTarget(other), color(other.color), raycastTarget(other.raycastTarget) {}

    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    // The colour to draw, before canvas-group alpha.
    Color DrawColor() const;
    // Whether the pointer at this screen position falls on this graphic (its rectangle; masks
    // above are checked by the event system).
    virtual bool Raycast(Vector2 screenPoint) const;

    Color GetAnimatedColor(std::string_view colorName) const override;
    void SetAnimatedColor(std::string_view colorName, Color value) override;

    void Awake() override;

private:
    UiComponentCache::Mark uiMark;
};

}  // namespace engine
