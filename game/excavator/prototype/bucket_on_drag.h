#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"

namespace game {

// A target object of the prototype that a finger (or the mouse) drags about on a plane facing
// the bucket, within radius of the excavator.
class BucketOnDrag : public engine::Component {
    GB_COMPONENT(BucketOnDrag, engine::Component)
public:
    bool grab = false;
    // The drag plane: a point on it and its normal.
    engine::Vector3 planePoint;
    engine::Vector3 planeNormal{0, 0, 1};
    // Offset from the ray's crossing to the object.
    engine::Vector3 m;
    engine::Handle<engine::Transform> bucket;
    engine::Handle<engine::Transform> excavator;
    engine::Handle<engine::Transform> sphereTargert;
    float radius = 6.5f;
    bool outOfRange = false;
    float fingerDistance = 0.0f;
    // Distance to the bucket, remembered at start.
    float distance = 0.0f;
    GB_FIELDS(bucket, excavator, sphereTargert, radius)
    GB_METHODS(Reset)

    void Start() override;
    void Update() override;

    // Back at the remembered distance from the bucket, along their direction now.
    void Reset();
    // How far from the excavator the object would be placed at a screen point (0 off the plane).
    float GetFingerDistance(engine::Vector2 screenPoint);

private:
    bool Crossing(engine::Vector2 screenPoint, engine::Vector3& point) const;
};

}  // namespace game
