#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

namespace game {

class RocksController;

// One rock of the rock-rolling job, on the rock's hit volume; the rock's whole assembly is the
// volume's parent. The trigger "Roll" sends it rolling toward the truck. The machine (tag
// "Player") touching it bursts it: the roll stops, a score sound and the burst play, the hit
// counts and the assembly goes once the burst is over. A rock counts one hit however often it
// is touched.
class RoccerController : public engine::Component {
    GB_COMPONENT(RoccerController, engine::Component)
public:
    engine::Handle<engine::ParticleSystem> particle;
    GB_FIELDS(particle)

    // The hit sequence runs.
    bool IsRunning() const { return isRunning; }
    // The object that is shown, rolled and removed: the volume's parent (or the volume itself).
    engine::SceneObject* Assembly() const;
    // Sets the trigger "Roll".
    void Roll();

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void Hit(const engine::SceneObject& other);
    engine::Routine HitRoutine();

    engine::Handle<engine::Animator> animator;
    engine::Handle<RocksController> rocksController;
    bool isRunning = false;
};

}  // namespace game
