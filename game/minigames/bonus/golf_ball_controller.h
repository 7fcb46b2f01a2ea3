#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/minigames/bonus/golf_win_controller.h"

namespace engine {
class Collider;
}

namespace game {

// The golf ball on its tee. Struck by the club (a volume tagged "Club" on the machine) it rolls
// along its course (the "Roll" animation trigger); meeting anything on the "Obstacle" layer on
// the way it breaks and the job fails; reaching the hole's "Victory" volume it starts the hole's
// win sequence.
class GolfBallController : public engine::Component {
    GB_COMPONENT(GolfBallController, engine::Component)
public:
    // Taken on creation from the ball's object or the nearest above it (the course).
    engine::Handle<engine::Animator> animator;
    // May be empty.
    engine::Handle<engine::ParticleSystem> ballBreak;
    engine::Handle<engine::MeshRenderer> ballRenderer;
    engine::Handle<GolfWinController> golfWin;
    GB_FIELDS(animator, ballBreak, ballRenderer, golfWin)

    // The layer golf obstacles lie on, named "Obstacle" (this one, unless the game named
    // another).
    static constexpr int DefaultObstacleLayer = 9;
    static int ObstacleLayer();

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

    bool Struck() const { return struck; }
    bool Broken() const { return broken; }

private:
    bool struck = false;
    bool broken = false;
};

}  // namespace game
