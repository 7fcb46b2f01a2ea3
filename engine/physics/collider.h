#pragma once
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/watched.h"
#include "engine/math/quaternion.h"
#include "engine/math/ray.h"
#include "engine/physics/bounds.h"
#include "engine/physics/world_link.h"

namespace engine {

class Rigidbody;
struct RaycastHit;

namespace detail {
struct ColliderState;
class PhysicsWorld;

enum class ShapeKind { Box, Sphere, Capsule, ConvexMesh };

// A collider's shape in its object's local units, before the transform's scale.
struct ShapeParams {
    ShapeKind kind = ShapeKind::Box;
    Vector3 size{1, 1, 1};
    float radius = 0.5f;
    float height = 2.0f;
    // Axis of a capsule: 0 X, 1 Y, 2 Z.
    int direction = 1;
    // Points of a convex mesh; owned by the collider.
    const std::vector<Vector3>* points = nullptr;
    bool convex = true;
};
}  // namespace detail

// The shape of a scene object for the physics world: a solid that bodies rest on and bounce
// off, or a trigger (isTrigger) that only reports what enters, stays in and leaves it.
//
// A collider belongs to the nearest enabled Rigidbody on its object or a parent; without one
// it is static (it may still be moved through its transform). Only pairs where at least one
// side has a Rigidbody report anything: two colliders without one never meet, so a grid of
// static cells never reports among itself (give a volume moved by animation a kinematic
// Rigidbody). Solid pairs also need a non-kinematic body on one side; a trigger meets triggers
// and solids alike. Notifications reach the components of both objects, and of the body's
// object when the collider sits on a child of it, after each physics step, in the order the
// colliders were first enabled.
//
// Disabling, deactivating or destroying a collider ends its pairs: each that reported an enter
// reports one exit, with the next step's notifications (during the destroy step for a
// destroyed collider, after the running pass when it happens inside a notification). A
// destroyed collider meets nothing more, even before it is gone at the end of the frame.
// Changes to the fields take effect at the next physics step or query.
class Collider : public Component {
public:
    using Super = Component;
    using Self = Collider;
    static constexpr std::string_view StaticTypeName = "Collider";
    std::string_view TypeName() const override { return StaticTypeName; }

    Collider() = default;
    Collider(const Collider&) = default;
    ~Collider() override;

    // The fields are Watched: the physics world compares them with what it took only after a write.
    Watched<bool> isTrigger = false;
    // Offset of the shape from the object's origin, in the object's local units.
    Watched<Vector3> center;
    // Friction and bounciness (0..1) of a solid; a contact uses the average of both sides (a
    // dynamic body with several solid colliders uses its first one's).
    Watched<float> friction = 0.6f;
    Watched<float> bounciness = 0.0f;
    GB_FIELDS(isTrigger, center, friction, bounciness)

    // The Rigidbody this collider moves with, or nullptr when it is static.
    Rigidbody* attachedRigidbody() const;
    // The world-space box around the shape, as the transform places it now.
    Bounds bounds() const;
    // Casts a ray against this collider alone (whatever its layer, trigger or not). False when
    // the collider is disabled, the ray misses, or it starts inside the shape.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    void OnEnable() final;
    void OnDisable() final;

    // The shape this collider describes; implemented by each kind of collider.
    virtual void GetShape(detail::ShapeParams& out) const = 0;

private:
    friend class detail::PhysicsWorld;
    detail::WorldLink<detail::ColliderState> link;
};

}  // namespace engine
