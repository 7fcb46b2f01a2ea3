#include "game/minigames/bonus/golf_win_controller.h"

#include "engine/core/component_registry.h"
#include "game/hazards/hazard_hit.h"
#include "game/objectives/job_result.h"

namespace game {

GB_REGISTER_COMPONENT(GolfWinController);

void GolfWinController::Awake() {
    if (engine::Animator* anim = animator.Get()) anim->SetEnabled(false);
}

void GolfWinController::Win() {
    // The ball's volume can meet the hole's more than once as it settles; one win.
    if (won) return;
    won = true;
    StartRoutine(WinSequence());
}

engine::Routine GolfWinController::WinSequence() {
    co_await engine::Seconds(CelebrationDelay);
    if (engine::Animator* anim = animator.Get()) anim->SetEnabled(true);
    if (engine::ParticleSystem* effect = fireworks.Get()) effect->Play();
    hazard::PlaySound("GolfWin");
    co_await engine::Seconds(RateDelay);
    job::Rate(true);
}

}  // namespace game
