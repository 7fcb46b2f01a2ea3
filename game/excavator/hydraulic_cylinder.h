#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace game {

// A hydraulic cylinder of the arm drawn from two primitive cylinders: the barrel hangs from
// baseAnchor and the rod from rodAnchor, both along the line between the anchors, so the
// cylinder stretches and turns with the arm. The meshes are 2 m tall along their Y axis, 1 m
// across, and sit under parents without scale.
class HydraulicCylinder : public engine::Component {
    GB_COMPONENT(HydraulicCylinder, engine::Component)
public:
    engine::Handle<engine::Transform> baseAnchor;
    engine::Handle<engine::Transform> rodAnchor;
    engine::Handle<engine::Transform> barrel;
    engine::Handle<engine::Transform> rod;
    // Metres.
    float barrelLength = 1.0f;
    float barrelDiameter = 0.16f;
    float rodLength = 1.0f;
    float rodDiameter = 0.08f;
    GB_FIELDS(baseAnchor, rodAnchor, barrel, rod, barrelLength, barrelDiameter, rodLength, rodDiameter)

    // The animator has posed the arm by now.
    void LateUpdate() override;
    void Start() override { LateUpdate(); }

private:
    // The anchors where the last pose was put, its sizes, and the barrel's and rod's world
    // versions right after it: while all of them hold, the pose is still in place.
    bool placed = false;
    engine::Vector3 placedFrom;
    engine::Vector3 placedTo;
    uint64_t barrelVersion = 0;
    uint64_t rodVersion = 0;
    float placedSizes[4] = {0, 0, 0, 0};
};

}  // namespace game
