/*
 * Holds the reactions that hazard triggers share, from finding an animator to reporting damage.
 * The functions keep no state of their own: the guide, the audio manager and the rig are looked up
 * at each call, and where one is absent that reaction is skipped. For damage, the contact point is
 * worked out from collider bounds and passed on to the score manager.
 */
#include "game/hazards/hazard_hit.h"

#include <algorithm>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/scoring/score_manager.h"
#include "game/shell/audio_manager.h"
#include "game/shell/guide.h"

namespace game::hazard {
void ExclaimIfGuideIdle() {
    if (Guide* guide = Guide::Current(); guide && !guide->IsRunning()) guide->ShowExclamation();
}

engine::Animator* ParentAnimator(const engine::Component& hazard) {
    // The search starts at the parent, so an animator on the hazard's own object is not picked up
    // by it.
    engine::Transform* parent = hazard.transform().parent();
    return parent ? parent->sceneObject().GetComponentInParent<engine::Animator>() : nullptr;
}

engine::Vector3 ContactPoint(const engine::Component& hazard, const engine::Collider& part) {
    const engine::Bounds b = part.bounds();
    const engine::Collider* own = hazard.GetComponent<engine::Collider>();
    if (!own) return b.center;
    const engine::Bounds a = own->bounds();
    // On each axis the overlap runs from the larger minimum to the smaller maximum: extents 0 to 4
    // and 3 to 9 give 3 to 4, with the centre at 3.5.
    const engine::Vector3 lo{std::max(a.min().x, b.min().x), std::max(a.min().y, b.min().y),
                             std::max(a.min().z, b.min().z)};
    const engine::Vector3 hi{std::min(a.max().x, b.max().x), std::min(a.max().y, b.max().y),
                             std::min(a.max().z, b.max().z)};
    // Bounds that only touch still meet between their centres.
    if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) return (a.center + b.center) * 0.5f;
    return (lo + hi) * 0.5f;
}

void CountDamageAt(const engine::Component& hazard, const engine::Collider& part, float amount, bool guideIdleOnly) {
    ScoreManager::CountDamage(amount, guideIdleOnly, ContactPoint(hazard, part), &hazard.sceneObject());
}

void Trigger(engine::Animator* animator, std::string_view trigger) {
    if (animator) animator->SetTrigger(trigger);
}

void PlaySound(std::string_view name) {
    if (AudioManager* audio = AudioManager::instance()) audio->Play(std::string(name));
}

void FreezeRig() {
    if (ExcavatorAnimatorController* rig = ExcavatorAnimatorController::instance()) rig->PauseAnimator();
}

}  // namespace game::hazard
