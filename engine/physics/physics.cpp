/*
 * Turns the public physics calls into calls on detail::PhysicsWorld, which holds the state and
 * does the work. The trigger choice of a query becomes a plain bool here, and the Raycast
 * overloads all meet in a single one before they leave. The two calls that change the world's
 * settings install it first, while reading a setting does not.
 */
#include "engine/physics/physics.h"

#include "engine/physics/physics_world.h"

namespace engine {
namespace {

// UseGlobal falls out of the switch and reads queriesHitTriggers at the moment of the query, so a
// change counts from the next call on.
bool HitsTriggers(QueryTriggerInteraction triggers) {
    switch (triggers) {
        case QueryTriggerInteraction::Ignore:
            return false;
        case QueryTriggerInteraction::Collide:
            return true;
        case QueryTriggerInteraction::UseGlobal:
            break;
    }
    return Physics::queriesHitTriggers;
}

}  // namespace

void Physics::Init() { detail::PhysicsWorld::EnsureInstalled(); }

Vector3 Physics::gravity() { return detail::PhysicsWorld::Gravity(); }

void Physics::SetGravity(Vector3 value) {
    Init();
    detail::PhysicsWorld::SetGravity(value);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    Init();
    // The matrix stores which layers meet, so the flag is turned round: ignore = true clears the
    // bits of the pair.
    detail::PhysicsWorld::SetLayersMeet(layer1, layer2, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // A layer outside 0..31 meets nothing, so it reads as ignored: (0, 32) gives true although no
    // such pair can be set.
    return !detail::PhysicsWorld::LayersMeet(layer1, layer2);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return detail::PhysicsWorld::Raycast(origin, direction, maxDistance, layerMask, HitsTriggers(triggers), &hit,
                                         nullptr);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit& hit,
                      QueryTriggerInteraction triggers) {
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    // No closest hit is asked for; the list collects the hits instead.
    detail::PhysicsWorld::Raycast(origin, direction, maxDistance, layerMask, HitsTriggers(triggers), nullptr, &hits);
    return hits;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    // The radius fills all three half extents, and the identity is passed because turning a sphere
    // changes nothing.
    return detail::PhysicsWorld::Overlap(true, center, {radius, radius, radius}, Quaternion::identity(), layerMask,
                                         HitsTriggers(triggers), false);
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
    return detail::PhysicsWorld::Overlap(false, center, halfExtents, orientation, layerMask, HitsTriggers(triggers),
                                         false);
}

bool Physics::CheckSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction triggers) {
    // The last argument asks for the first collider only, because a yes or no needs just a
    // non-empty list.
    return !detail::PhysicsWorld::Overlap(true, center, {radius, radius, radius}, Quaternion::identity(), layerMask,
                                          HitsTriggers(triggers), true)
                .empty();
}

bool Physics::CheckBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                       QueryTriggerInteraction triggers) {
    return !detail::PhysicsWorld::Overlap(false, center, halfExtents, orientation, layerMask, HitsTriggers(triggers),
                                          true)
                .empty();
}

// A step that is zero, negative or NaN simulates nothing.
void Physics::Simulate(float step) { detail::PhysicsWorld::Step(step); }

void Physics::SyncTransforms() { detail::PhysicsWorld::SyncTransforms(); }

}  // namespace engine
