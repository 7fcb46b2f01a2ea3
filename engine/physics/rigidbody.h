#pragma once
#include "engine/core/component.h"
#include "engine/core/field_visitor.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/physics/world_link.h"

namespace engine {

namespace detail {
struct BodyState;
class PhysicsWorld;
}  // namespace detail

GB_ENUM(ForceMode, Force, Acceleration, Impulse, VelocityChange)

// Bits of Rigidbody::constraints, on world axes.
struct RigidbodyConstraints {
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 1 << 0;
    static constexpr int FreezePositionY = 1 << 1;
    static constexpr int FreezePositionZ = 1 << 2;
    static constexpr int FreezeRotationX = 1 << 3;
    static constexpr int FreezeRotationY = 1 << 4;
    static constexpr int FreezeRotationZ = 1 << 5;
    static constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
    static constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
    static constexpr int FreezeAll = FreezePosition | FreezeRotation;
};

// Makes its object a simulated body: gravity, contacts and forces move it, and after each
// physics step its pose is written into its Transform. The colliders on its object and on
// children without a Rigidbody of their own make up its shape. A kinematic body is moved by its
// Transform (or MovePosition/MoveRotation) and pushes dynamic bodies without being pushed.
//
// The fields may be changed at any time; the world takes them at the next physics step.
// velocity and angularVelocity are written back after every step (zero while asleep). The
// centre of mass is the object's origin.
class Rigidbody : public Component {
    GB_COMPONENT(Rigidbody, Component)
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;
    ~Rigidbody() override;

    // Kilograms; at least 1e-4.
    float mass = 1.0f;
    // Linear and angular damping rates per second (0 = none).
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    // Stops all turning, as RigidbodyConstraints::FreezeRotation does.
    bool freezeRotation = false;
    // RigidbodyConstraints bits.
    int constraints = RigidbodyConstraints::None;
    // Metres per second, world space.
    Vector3 velocity;
    // Radians per second about each world axis.
    Vector3 angularVelocity;
    GB_FIELDS(mass, drag, angularDrag, useGravity, isKinematic, freezeRotation, constraints, velocity, angularVelocity)

    // Set-up in one go: Apply(Rigidbody::Desc{.mass = 2.0f, .isKinematic = true}).
    struct Desc {
        float mass = 1.0f;
        float drag = 0.0f;
        float angularDrag = 0.05f;
        bool useGravity = true;
        bool isKinematic = false;
        bool freezeRotation = false;
        int constraints = RigidbodyConstraints::None;
    };
    void Apply(const Desc& desc);

    // A resting body sleeps: it is not simulated and its velocity reads zero until something
    // touches it, a force or a velocity is given, or WakeUp is called. Kinematic bodies never sleep.
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // Forces act during the next physics step; impulses and velocity changes apply at its start.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);

    // Moves the body to a world pose at the next physics step: a kinematic body sweeps there
    // (pushing what is in the way), a dynamic one is placed there.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    void OnEnable() final;
    void OnDisable() final;

private:
    friend class detail::PhysicsWorld;

    // Forces and moves waiting for the next physics step.
    struct Pending {
        bool any = false;
        Vector3 force, acceleration, impulse, velocityChange;
        Vector3 torque, angularAcceleration, angularImpulse, angularVelocityChange;
        bool hasPosition = false, hasRotation = false;
        Vector3 position;
        Quaternion rotation;
    };
    Pending pending;
    detail::WorldLink<detail::BodyState> link;
};

}  // namespace engine
