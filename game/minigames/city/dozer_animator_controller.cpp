/*
 * Turns a push request into an animation trigger, and the event that animation raises into a
 * delayed call that rolls the next rock.
 */
#include "game/minigames/city/dozer_animator_controller.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "game/hazards/hazard_hit.h"
#include "game/minigames/city/rocks_controller.h"

namespace game {

GB_REGISTER_COMPONENT(DozerAnimatorController);

void DozerAnimatorController::Awake() { animator = GetComponent<engine::Animator>(); }

void DozerAnimatorController::Push() { hazard::Trigger(animator.Get(), "Push"); }

void DozerAnimatorController::PushEvent() {
    engine::Log::Info("Push");
    CallAfter(NextRockDelay, [] {
        // The rocks' controller is looked up when the delay ends, not at the push; if there is
        // none by then, nothing rolls.
        if (RocksController* rocks = engine::FindObjectOfType<RocksController>()) rocks->RollRock();
    });
}

}  // namespace game
