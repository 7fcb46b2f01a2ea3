/*
 * Passes a body's lifecycle and sleep calls to PhysicsWorld, and stores forces and moves until the
 * next physics step. Forces and torques add up in a separate sum per mode, while a move request
 * replaces the one before it. Each of these calls also sets pending.any, the shared mark that
 * something is waiting.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/component_registry.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"

namespace engine {

GB_REGISTER_COMPONENT(Rigidbody);

Rigidbody::~Rigidbody() {
    // An unlinked body, such as a fresh clone, has no record in the world to drop.
    if (link) detail::PhysicsWorld::BodyForgotten(*this);
}

void Rigidbody::OnEnable() { detail::PhysicsWorld::BodyEnabled(*this); }

void Rigidbody::OnDisable() { detail::PhysicsWorld::BodyDisabled(*this); }

// Overwrites every listed setting, so members left out of the Desc return to their defaults:
// giving only a mass also sets drag to 0. Velocities are kept.
void Rigidbody::Apply(const Desc& desc) {
    mass = desc.mass;
    drag = desc.drag;
    angularDrag = desc.angularDrag;
    useGravity = desc.useGravity;
    isKinematic = desc.isKinematic;
    freezeRotation = desc.freezeRotation;
    constraints = desc.constraints;
}

bool Rigidbody::IsSleeping() const { return detail::PhysicsWorld::IsSleeping(*this); }

void Rigidbody::Sleep() { detail::PhysicsWorld::Sleep(*this); }

void Rigidbody::WakeUp() { detail::PhysicsWorld::WakeUp(*this); }

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    pending.any = true;
    switch (mode) {
        case ForceMode::Force:
            pending.force += force;
            break;
        case ForceMode::Acceleration:
            pending.acceleration += force;
            break;
        case ForceMode::Impulse:
            pending.impulse += force;
            break;
        case ForceMode::VelocityChange:
            pending.velocityChange += force;
            break;
    }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    pending.any = true;
    switch (mode) {
        case ForceMode::Force:
            pending.torque += torque;
            break;
        case ForceMode::Acceleration:
            pending.angularAcceleration += torque;
            break;
        case ForceMode::Impulse:
            pending.angularImpulse += torque;
            break;
        case ForceMode::VelocityChange:
            pending.angularVelocityChange += torque;
            break;
    }
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    // The centre of mass is the object's origin.
    const Vector3 arm = position - transform().position();
    AddForce(force, mode);
    // The lever arm turns the push into a turning moment: a force of (0, 10, 0) at arm (2, 0, 0)
    // gives (0, 0, 20).
    const Vector3 moment = Vector3::Cross(arm, force);
    switch (mode) {
        case ForceMode::Force:
            pending.torque += moment;
            break;
        case ForceMode::Impulse:
            pending.angularImpulse += moment;
            break;
        case ForceMode::Acceleration:
            // An acceleration-style moment lacks mass, so multiplying by it yields a real torque:
            // 20 at mass 2 becomes 40. The mass is read now, not at the step.
            pending.torque += moment * mass;
            break;
        case ForceMode::VelocityChange:
            pending.angularImpulse += moment * mass;
            break;
    }
}

void Rigidbody::MovePosition(Vector3 position) {
    pending.any = true;
    pending.hasPosition = true;
    pending.position = position;
}

// Position and rotation have separate flags, so either can be requested without the other.
void Rigidbody::MoveRotation(Quaternion rotation) {
    pending.any = true;
    pending.hasRotation = true;
    pending.rotation = rotation.normalized();
}

}  // namespace engine
