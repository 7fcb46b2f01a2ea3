#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"

namespace game {

// A trigger volume around a site worker. The machine knocks a worker down once ("WorkerHit",
// the trigger "Hit"), then the volume switches itself off. A damage point in a scored level;
// the guide's exclamation shows in any level.
class WorkerHitController : public engine::Component {
    GB_COMPONENT(WorkerHitController, engine::Component)
public:
    engine::Handle<engine::Animator> animator;
    GB_FIELDS(animator)

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Handle<engine::Collider> hitCollider;
};

}  // namespace game
