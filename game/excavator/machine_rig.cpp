/*
 * Starts a rig's shake animation at the strength the player's options allow.
 */
#include "game/excavator/machine_rig.h"

#include "engine/anim/animator.h"
#include "game/shell/accessibility.h"

namespace game {

void MachineRig::FireShake(engine::Animator* animator) {
    if (!animator) return;
    // Weighted before the trigger, so the jolt starts at the right size; an animator without this
    // layer still gets the trigger.
    if (const int layer = animator->GetLayerIndex("Shake"); layer >= 0)
        animator->SetLayerWeight(layer, Accessibility::ShakeScale());
    animator->SetTrigger("Shake");
}

}  // namespace game
