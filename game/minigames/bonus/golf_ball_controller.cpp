/*
 * Turns the ball's trigger contacts into the result of the job: a club starts the roll, an
 * obstacle breaks the ball and fails the job, and a victory zone wins it. The struck and broken
 * flags keep the roll and the failure from repeating.
 */
#include "game/minigames/bonus/golf_ball_controller.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "game/objectives/job_result.h"
#include "game/shell/audio_manager.h"

namespace game {

GB_REGISTER_COMPONENT(GolfBallController);

// Claims DefaultObstacleLayer for the name when no layer has it yet; the result stays negative if
// that is refused.
int GolfBallController::ObstacleLayer() {
    int layer = engine::LayerMask::NameToLayer("Obstacle");
    if (layer < 0 && engine::LayerMask::SetLayerName(DefaultObstacleLayer, "Obstacle")) layer = DefaultObstacleLayer;
    return layer;
}

void GolfBallController::Awake() {
    if (!animator) animator = sceneObject().GetComponentInParent<engine::Animator>();
    // Called only so that the layer name exists before the first contact.
    ObstacleLayer();
}

void GolfBallController::OnTriggerEnter(engine::Collider& other) {
    // A broken ball lies still; nothing it touches afterwards counts.
    if (broken) return;
    if (other.CompareTag("Club") && !struck) {
        struck = true;
        if (engine::Animator* anim = animator.Get()) anim->SetTrigger("Roll");
    }
    // Tested before the victory tag, so a collider that is both fails the job.
    if (other.sceneObject().layer == ObstacleLayer()) {
        broken = true;
        if (AudioManager* audio = AudioManager::instance()) audio->PlayRandomAudio({"Boo1", "Boo2", "Boo3"});
        if (engine::ParticleSystem* effect = ballBreak.Get()) effect->Play();
        if (engine::Animator* anim = animator.Get()) anim->SetEnabled(false);
        if (engine::MeshRenderer* mesh = ballRenderer.Get()) mesh->SetEnabled(false);
        job::Fail(FailKind::Crash);
        return;
    }
    if (other.CompareTag("Victory"))
        if (GolfWinController* win = golfWin.Get()) win->Win();
}

}  // namespace game
