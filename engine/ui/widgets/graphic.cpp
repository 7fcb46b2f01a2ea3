/*
 * Supplies what drawn widgets share: a rectangle, the owning canvas, the combined colour and a hit
 * test. Awake provides the rectangle and event system that the rest relies on.
 */
#include "engine/ui/widgets/graphic.h"

#include "engine/core/scene_object.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/core/rect_transform_utility.h"
#include "engine/ui/events/event_system.h"

namespace engine {

void Graphic::Awake() {
    if (!sceneObject().GetComponent<RectTransform>()) sceneObject().AddComponent<RectTransform>();
    EventSystem::Ensure();
}

RectTransform* Graphic::rectTransform() const { return UiComponentCache::Of(sceneObject()).rectTransform; }

Canvas* Graphic::canvas() const { return Canvas::Of(sceneObject()); }

Color Graphic::DrawColor() const {
    // Tint and fade are combined in a copy, leaving the saved colour intact: alpha 0.8 with tint
    // alpha 0.5 and fade 0.5 draws at 0.2.
    Color c = color * *tintColor;
    c.a *= *fadeAlpha;
    return c;
}

Color Graphic::GetAnimatedColor(std::string_view colorName) const { return colorName.empty() ? color : Color::white(); }

void Graphic::SetAnimatedColor(std::string_view colorName, Color value) {
    // Other names are ignored, matching the white returned when reading them.
    if (colorName.empty()) color = value;
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    RectTransform* rt = rectTransform();
    return rt && RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPoint);
}

}  // namespace engine
