/*
 * Plays the TweenScale on its own object forward to show and backward to hide. Awake looks the
 * tween up, and the later steps that use it check it again, so without one they do nothing.
 */
#include "platform/util/tween/tween_scale_controller.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(TweenScaleController);

void TweenScaleController::Awake() {
    tween = sceneObject().GetComponent<engine::TweenScale>();
    if (!tween->Get()) engine::Log::Warning("TweenScaleController on " + name() + " has no TweenScale");
}

void TweenScaleController::Start() {
    // Starts hidden (or small), as the tween begins.
    if (engine::TweenScale* t = tween->Get()) transform().SetLocalScale(t->from);
}

void TweenScaleController::Show() {
    engine::TweenScale* t = tween->Get();
    if (!t) return;
    t->SetForward();
    t->ResetToBeginning();
    t->Play(true);
}

void TweenScaleController::Hide() {
    engine::TweenScale* t = tween->Get();
    if (!t) return;
    // Moves the tween to its far end first, so hiding does not start from wherever an interrupted
    // Show had got to.
    t->SetTweenFactor(1.0f);
    t->PlayReverse();
}

void TweenScaleController::TurnOnSceneObject() { sceneObject().SetActive(true); }

// Separate from Hide, which leaves the object active.
void TweenScaleController::TurnOffSceneObject() { sceneObject().SetActive(false); }

}  // namespace Tarkel::Jobyard
