#pragma once
#include <vector>

#include "engine/math/vector.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

// One point where two solids touch, seen from the receiving object.
struct ContactPoint {
    Vector3 point;
    // Points out of the other collider toward the receiver's own.
    Vector3 normal;
    // Distance between the surfaces; negative while they interpenetrate.
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter/Stay/Exit report, seen from the receiving object. The pointers stay
// valid while the notification runs; keep handles, not these, for later. In an exit the other
// collider may already be disabled or destroyed (its IsAlive() then reads false).
struct Collision {
    // The other collider, its body (nullptr for a static collider), transform and object.
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    SceneObject* sceneObject = nullptr;
    // The touching points as the step found them (empty in an exit).
    std::vector<ContactPoint> contacts;
    // The other body's velocity minus the receiver's, at the start of the step, m/s.
    Vector3 relativeVelocity;
    // Total impulse the step's contacts gave the receiver, N·s.
    Vector3 impulse;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
};

}  // namespace engine
