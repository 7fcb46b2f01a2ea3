#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/minigames/park/swish_checker.h"

namespace game {

// A worker watching the hoop: claps ("Clap" animation trigger) at every swish.
class BasketballWorkerAnimatorController : public engine::Component {
    GB_COMPONENT(BasketballWorkerAnimatorController, engine::Component)
public:
    // Its own animation controller, taken on creation when not set.
    engine::Handle<engine::Animator> anim;
    // The scene's swish volume, found on creation when not set.
    engine::Handle<SwishChecker> swishChecker;
    GB_FIELDS(anim, swishChecker)
    GB_METHODS(PlayClapAnimation)

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void PlayClapAnimation();

    // Claps so far.
    int Claps() const { return claps; }

private:
    void Listen();
    int token = 0;
    int claps = 0;
    bool started = false;
};

}  // namespace game
