/*
 * Keeps a scroll view gliding, with paused and pausedTime as the state its methods share. A reset
 * or drag starts the rest again from zero, and Update either counts that rest or keeps the
 * velocity up.
 */
#include "platform/util/tween/auto_scroll.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/time/time.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(AutoScroll);

void AutoScroll::Awake() {
    sr = sceneObject().GetComponent<engine::ScrollRect>();
    paused = false;
    ResetScroll();
}

void AutoScroll::ResetScroll() {
    if (engine::ScrollRect* view = sr->Get()) view->SetVerticalNormalizedPosition(1.0f);
    paused = true;
    pausedTime = 0.0f;
}

void AutoScroll::PauseOnDrag() {
    paused = true;
    pausedTime = 0.0f;
}

void AutoScroll::Update() {
    if (!paused) {
        // Renews the velocity only once it has drifted from the target by at least 0.00001.
        if (engine::ScrollRect* view = sr->Get(); view && (view->velocity() - targetVelocity).magnitude() >= 0.00001f)
            view->SetVelocity(targetVelocity);
        return;
    }
    pausedTime += engine::Time::deltaTime;
    // The glide starts on the next Update, since this one is already past the velocity branch.
    if (pausedTime >= delayToRestart) paused = false;
}

}  // namespace Tarkel::Jobyard
