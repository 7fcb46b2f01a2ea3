#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class RocksController;

// A worker watching the rock rolling: claps ("Clap" trigger) every time the player hits a rock.
class RoccerWorkerAnimatorController : public engine::Component {
    GB_COMPONENT(RoccerWorkerAnimatorController, engine::Component)
public:
    GB_METHODS(PlayClapAnimation)

    void PlayClapAnimation();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Handle<engine::Animator> anim;
    engine::Handle<RocksController> rocksController;
    int subscription = 0;
};

}  // namespace game
