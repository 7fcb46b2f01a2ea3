#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"
#include "game/minigames/park/swish_checker.h"

namespace game {

// The hoop's celebration of a swish: the "Swish" animation trigger, the firework and one of the
// three score cheers.
class HoopAnimatorController : public engine::Component {
    GB_COMPONENT(HoopAnimatorController, engine::Component)
public:
    // Its own animation controller, taken on creation when not set.
    engine::Handle<engine::Animator> anim;
    // The scene's swish volume, found on creation when not set.
    engine::Handle<SwishChecker> swishChecker;
    // May be empty.
    engine::Handle<engine::ParticleSystem> firework;
    GB_FIELDS(anim, swishChecker, firework)
    GB_METHODS(PlayHoopAnimation)

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void PlayHoopAnimation();

private:
    void Listen();
    int token = 0;
    bool started = false;
};

}  // namespace game
