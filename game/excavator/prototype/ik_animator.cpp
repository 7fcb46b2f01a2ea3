/*
 * Moves the handle in its parent's space at a speed set by the left stick. The axes are crossed
 * and negated: stick Y drives local x, stick X drives local y.
 */
#include "game/excavator/prototype/ik_animator.h"

#include "engine/core/component_registry.h"
#include "engine/time/time.h"

namespace game {

GB_REGISTER_COMPONENT(IKAnimator);

void IKAnimator::Update() {
    engine::Transform* h = handle.Get();
    if (!h) return;
    const float dt = engine::Time::deltaTime;
    // With stick Y 1, speedX 1 and dt 0.02, x falls by 0.02.
    h->SetLocalPosition(h->localPosition() +
                        engine::Vector3{-dt * leftJoystickY * speedX, -dt * leftJoystickX * speedY, 0});
}

}  // namespace game
