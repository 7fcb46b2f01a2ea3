#include "game/shell/large_touch_target.h"

#include "engine/core/component_registry.h"
#include "engine/ui/core/rect_transform.h"
#include "game/shell/accessibility.h"

namespace game {

GB_REGISTER_COMPONENT(LargeTouchTarget);

void LargeTouchTarget::Awake() {
    engine::RectTransform* rect = engine::RectTransform::Of(*this);
    if (!rect) return;
    ownSize = rect->sizeDelta();
    ownPosition = rect->anchoredPosition();
    shownSize = ownSize;
    captured = true;
}

void LargeTouchTarget::Start() { Apply(); }

void LargeTouchTarget::Apply() {
    engine::RectTransform* rect = engine::RectTransform::Of(*this);
    if (!rect || !captured) return;
    // Resized by someone else since (a base swapped for the control scheme): that is its own
    // size now.
    if (!(rect->sizeDelta() == shownSize)) ownSize = rect->sizeDelta();
    const bool large = Accessibility::LargeTouchTargets();
    shownSize = large ? ownSize * Accessibility::kLargeTouchScale : ownSize;
    if (!(rect->sizeDelta() == shownSize)) rect->SetSizeDelta(shownSize);
    // Only a target that moves owns its place: a tween may be sliding the others.
    if (largeOffset == engine::Vector2{0, 0}) return;
    const engine::Vector2 position = large ? ownPosition + largeOffset : ownPosition;
    if (!(rect->anchoredPosition() == position)) rect->SetAnchoredPosition(position);
}

}  // namespace game
