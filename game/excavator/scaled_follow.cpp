/*
 * Copies the followed element's anchored position, scaled, onto its own: at 0.5, (40, 20) becomes
 * (20, 10). Nothing moves while either rectangle is missing.
 */
#include "game/excavator/scaled_follow.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace game {

GB_REGISTER_COMPONENT(ScaledFollow);

void ScaledFollow::Start() { mRectTransform = GetComponent<engine::RectTransform>(); }

void ScaledFollow::Update() {
    engine::RectTransform* own = mRectTransform.Get();
    engine::RectTransform* followed = followTarget.Get();
    if (own && followed) own->SetAnchoredPosition(followed->anchoredPosition() * scaleAmount);
}

}  // namespace game
