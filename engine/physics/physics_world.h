#pragma once
// The physics world behind the components: a record per enabled collider and body, the step,
// the queries. Internal to engine/physics; the Bullet side of each record (its Native part)
// is defined in physics_world_native.h, which only engine/physics .cpp files include.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace engine {
class Rigidbody;
class SceneObject;
class Transform;
}  // namespace engine

namespace engine::detail {

struct BodyState;

// What the world keeps about one collider while the collider lives.
struct ColliderState {
    struct Native;

    ColliderState();
    ~ColliderState();

    Collider* collider = nullptr;
    Transform* transform = nullptr;
    SceneObject* object = nullptr;
    // Order of first enabling: the order pairs report in.
    uint32_t seq = 0;
    // Enabled and part of the world.
    bool live = false;
    bool trigger = false;
    int layer = 0;
    // The body it moves with, or nullptr.
    BodyState* body = nullptr;
    // Whether its Bullet object was simulated in the last step (static ones never are).
    bool awake = false;
    // Its place in the world's list of live colliders.
    size_t dense = 0;
    // Keys of the tracker's pairs this collider is in.
    std::vector<uint64_t> pairKeys;
    std::unique_ptr<Native> native;
};

// What the world keeps about one Rigidbody while it is enabled.
struct BodyState {
    struct Native;

    BodyState();
    ~BodyState();

    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    SceneObject* object = nullptr;
    bool kinematic = false;
    // Velocity at the start of the current step, for the notifications.
    Vector3 stepVelocity;
    std::unique_ptr<Native> native;
};

class PhysicsWorld {
public:
    static void EnsureInstalled();

    static void ColliderEnabled(Collider& collider);
    static void ColliderDisabled(Collider& collider);
    // The collider's memory is about to go: owed exits are delivered, its record dropped.
    static void ColliderDestroyed(Collider& collider);
    static void BodyEnabled(Rigidbody& body);
    static void BodyDisabled(Rigidbody& body);
    static void BodyDestroyed(Rigidbody& body);
    // A component freed with its record still linked (outside the runtime's destroy step, at
    // process exit): unlinks it quietly, touching nothing but the world's own records.
    static void ColliderForgotten(Collider& collider);
    static void BodyForgotten(Rigidbody& body);

    static Rigidbody* AttachedBody(const Collider& collider);
    static bool IsSleeping(const Rigidbody& body);
    static void Sleep(Rigidbody& body);
    static void WakeUp(Rigidbody& body);
    static bool ColliderRaycast(const Collider& collider, const Ray& ray, RaycastHit& hit, float maxDistance);

    static void SetGravity(Vector3 gravity);
    static Vector3 Gravity();
    static void SetLayersMeet(int layer1, int layer2, bool meet);
    static bool LayersMeet(int layer1, int layer2);

    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, bool hitTriggers,
                        RaycastHit* closest, std::vector<RaycastHit>* all);
    static std::vector<Collider*> Overlap(bool sphere, Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                          int layerMask, bool hitTriggers, bool firstOnly);

    static void Step(float dt);
    static void SyncTransforms();

    // The components' private links and pending moves, for the world's own code.
    static WorldLink<ColliderState>& LinkOf(Collider& collider) { return collider.link; }
    static WorldLink<BodyState>& LinkOf(Rigidbody& body) { return body.link; }
    static auto& PendingOf(Rigidbody& body) { return body.pending; }

    // For the contact tracker: whether a collider's Bullet object is being simulated (a pair
    // where neither side is cannot change, so it keeps its state without reports).
    static bool IsAwake(const ColliderState& state);
};

}  // namespace engine::detail
