#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"
#include "engine/routine/routine.h"

namespace game {

// The hole's celebration: a second after the ball drops in, the flag's animation, the fireworks
// and "GolfWin"; two seconds later the job is rated as done.
class GolfWinController : public engine::Component {
    GB_COMPONENT(GolfWinController, engine::Component)
public:
    // The celebration's animation controller; disabled on creation until the win.
    engine::Handle<engine::Animator> animator;
    // May be empty.
    engine::Handle<engine::ParticleSystem> fireworks;
    GB_FIELDS(animator, fireworks)
    GB_METHODS(Win)

    static constexpr float CelebrationDelay = 1.0f;
    static constexpr float RateDelay = 2.0f;

    void Awake() override;
    // Starts the win sequence (once).
    void Win();
    bool Won() const { return won; }

private:
    engine::Routine WinSequence();
    bool won = false;
};

}  // namespace game
