// The physics world: Bullet underneath, the engine's colliders and bodies on top.
//
// Every enabled collider has a record (ColliderState). The solid colliders of a dynamic body
// are that body's shape ("Part": one shape directly, several as a compound), so the body
// collides as one piece. Every other collider is a Bullet object of its own ("Own"): a static
// collision object without a body, one carried along for a trigger on a body, and for a solid
// of a kinematic body a kinematic Bullet body, so that parts an animation moves relative to
// each other each sweep (and push) at their own speed. Static objects are kept asleep in
// Bullet, so it neither updates their bounds nor tests them against each other.
//
// Each fixed step:
//   1. sync in: bodies take changed fields, forces and moves; a collider whose fields changed
//      is rebuilt and one whose transform's WorldVersion changed is moved. The colliders'
//      fields are compared only in a step after some Watched field was written, and otherwise
//      only the colliders whose transforms reported a move are looked at, so a still collider
//      costs nothing;
//   2. Bullet steps once;
//   3. awake dynamic bodies write pose and velocity back into their Transforms;
//   4. the touching pairs are read from Bullet's contact manifolds and handed to the contact
//      tracker, which sends enter/stay/exit (contact_tracker.cpp).
//
// Which pairs exist at all is decided in Bullet's broadphase (PairFilter): at least one side
// must have a rigid body (two colliders without one never meet, so a block of static cells
// never pairs with itself); two solids need a non-kinematic body on one side; a trigger meets
// triggers and solids alike; colliders of the same body never meet; and the layer matrix.
// A body's compound is tested per child for the matrix (Bullet's child-pair callbacks).
//
// Contacts come from Bullet's collision detection inside the step, that is from the poses at
// the start of the step: static and kinematic volumes (moved before the step) report where
// they are now, dynamic bodies as they were one step ago.
//
// The world's parts: physics_world_shapes.cpp builds Bullet shapes from colliders,
// physics_world_colliders.cpp keeps the colliders' records and objects, physics_world_bodies.cpp
// the rigid bodies, physics_world_contacts.cpp the pair filter and the contact gathering,
// physics_world_queries.cpp the ray casts and overlap tests. This file holds the world itself:
// Bullet's set-up, the step and the world's settings.
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <string>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world_native.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/time.h"

namespace engine::detail {

ColliderState::ColliderState() : native(std::make_unique<Native>()) {}
ColliderState::~ColliderState() = default;
BodyState::BodyState() : native(std::make_unique<Native>()) {}
BodyState::~BodyState() = default;

namespace world {

void CreateBullet() {
    auto& w = W();
    w.bt = std::make_unique<Bullet>();
    w.bt->world.setGravity(ToBt(w.gravity));
    gDeactivationTime = kSleepDelay;
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
    gCompoundChildShapePairCallback = &ChildShapesMeet;
    gCompoundCompoundChildShapePairCallback = &ChildShapesMeet;
}

namespace {

void SyncIn(bool applyMoves, float dt) {
    auto& w = W();
    if (!w.orphans.empty()) {
        const std::vector<ColliderState*> orphans = std::move(w.orphans);
        w.orphans.clear();
        for (ColliderState* s : orphans)
            if (s->live) Rebuild(*s);
        FlushBodies();
    }
    ApplyRefilter();
    SyncBodies(applyMoves, dt);
    SyncColliders();
}

}  // namespace

// ---- the system ------------------------------------------------------------------------------

void PhysicsSystem::OnFixedStep() {
    if (Physics::autoSimulation) PhysicsWorld::Step(Time::deltaTime);
}

void PhysicsSystem::OnComponentDestroyed(Component& c) {
    if (auto* collider = dynamic_cast<Collider*>(&c))
        PhysicsWorld::ColliderDestroyed(*collider);
    else if (auto* body = dynamic_cast<Rigidbody*>(&c))
        PhysicsWorld::BodyDestroyed(*body);
}

void PhysicsSystem::OnReset() {
    auto& w = W();
    w.tracker.Clear();
    // The Bullet world goes first: its destructor still looks at the objects in it.
    w.bt.reset();
    for (ColliderState* s : w.owned) {
        if (s->collider) PhysicsWorld::LinkOf(*s->collider).set(nullptr);
        delete s;
    }
    w.owned.clear();
    for (BodyState* b : w.bodies) {
        PhysicsWorld::LinkOf(*b->rigidbody).set(nullptr);
        delete b;
    }
    w.bodies.clear();
    w.live.clear();
    w.byTransform.clear();
    w.unwatched.clear();
    w.seenWrites = ~0ull;
    w.bodyByObject.clear();
    w.dirtyBodies.clear();
    w.orphans.clear();
    w.retiredShapes.clear();
    w.nextSeq = 1;
    w.dynamicBodies = 0;
    w.refilter = false;
    w.stepping = false;
    w.ResetSettings();
    Physics::queriesHitTriggers = true;
    Physics::autoSyncTransforms = true;
    Physics::autoSimulation = true;
}

}  // namespace world

using namespace world;

// ---- PhysicsWorld ---------------------------------------------------------------------------

void PhysicsWorld::EnsureInstalled() {
    auto& w = W();
    if (w.installed) return;
    w.installed = true;
    B();
    Runtime::AddSystem(&w.system);
}

bool PhysicsWorld::IsAwake(const ColliderState& s) { return s.awake; }

void PhysicsWorld::SetGravity(Vector3 gravity) {
    auto& w = W();
    w.gravity = gravity;
    B().world.setGravity(ToBt(gravity));
    for (BodyState* b : w.bodies) {
        ApplyGravity(*b);
        Wake(b);
    }
}

Vector3 PhysicsWorld::Gravity() { return W().gravity; }

void PhysicsWorld::SetLayersMeet(int layer1, int layer2, bool meet) {
    auto& w = W();
    if (layer1 < 0 || layer1 >= LayerMask::LayerCount || layer2 < 0 || layer2 >= LayerMask::LayerCount) {
        Log::Warning("Physics: layer collision " + std::to_string(layer1) + "/" + std::to_string(layer2) +
                     " is outside 0..31");
        return;
    }
    auto set = [&](int a, int b) {
        uint32_t& row = w.matrix[static_cast<size_t>(a)];
        row = meet ? (row | (1u << b)) : (row & ~(1u << b));
    };
    const uint32_t before = w.matrix[static_cast<size_t>(layer1)];
    set(layer1, layer2);
    set(layer2, layer1);
    if (w.matrix[static_cast<size_t>(layer1)] != before) w.refilter = true;
}

bool PhysicsWorld::LayersMeet(int layer1, int layer2) {
    if (layer1 < 0 || layer1 >= LayerMask::LayerCount || layer2 < 0 || layer2 >= LayerMask::LayerCount) return false;
    return (W().matrix[static_cast<size_t>(layer1)] >> layer2) & 1u;
}

void PhysicsWorld::SyncTransforms() {
    EnsureInstalled();
    if (W().stepping) return;
    SyncIn(false, 0.0f);
}

void PhysicsWorld::Step(float dt) {
    EnsureInstalled();
    auto& w = W();
    if (w.stepping || w.tracker.Dispatching()) {
        Log::Warning("Physics: a step was asked for inside a physics step or its notifications; ignored");
        return;
    }
    if (!(dt > 0.0f)) return;
    w.stepping = true;
    SyncIn(true, dt);
    B().world.stepSimulation(dt, 0, dt);
    WriteBack();
    w.stepping = false;
    Gather();
}

}  // namespace engine::detail
