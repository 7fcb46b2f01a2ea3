#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/render/particle_system.h"
#include "engine/routine/routine.h"
#include "game/minigames/city/hoe_ram_animator_controller.h"
#include "game/objectives/game_objective_task.h"
#include "game/objectives/job_progress.h"

namespace engine {
class Collider;
}

namespace game {

// A boulder the hoe ram breaks. While the hammer's bit (tag "Bit") is in the boulder's trigger
// volume and the hammer runs, the work adds up (kept when the bit leaves and comes back); past
// duration seconds of it the boulder bursts into its pieces and the job's objective is complete.
class HoeRamBreakController : public engine::Component, public JobProgress {
    GB_COMPONENT(HoeRamBreakController, engine::Component)
public:
    // Completed by the break: the one on the boulder, added when missing.
    engine::Handle<GameObjectiveTask> task;
    engine::Handle<HoeRamAnimatorController> hoeRamAnimator;
    // The broken pieces: a scene object beside the boulder, hidden until the break.
    engine::Handle<engine::SceneObject> rocks;
    engine::Handle<engine::ParticleSystem> rockBreak;
    engine::Handle<engine::ParticleSystem> rockBreaking;
    // Seconds of scaled game time of running hammer the boulder takes.
    float duration = 5.0f;
    // The work done, 0..; the boulder breaks once it passes 1.
    float normalizedTime = 0.0f;
    bool isCountdownRunning = false;
    engine::RoutineHandle breakRoutine;
    GB_FIELDS(hoeRamAnimator, rocks, rockBreak, rockBreaking, duration, normalizedTime)
    GB_METHODS(RemoveFromColliderList)

    // Seconds of scaled game time from the burst to the pieces.
    static constexpr float BreakDelay = 0.2f;

    bool Broken() const { return broken; }
    // The vanished boulder stops counting as touching the hammer's bounds volumes.
    void RemoveFromColliderList();

    // The level's job card: how far the boulder is broken.
    std::string JobText() const override;
    JobProgressReading Progress() const override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    engine::Routine Progress();
    engine::Routine Break();
    void StopBreaking();

    bool broken = false;
};

}  // namespace game
