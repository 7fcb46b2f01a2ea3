#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"
#include "engine/physics/collider.h"

namespace Tarkel::Jobyard {

// A debugging aid for truck volumes: reports when testObject lies inside its own collider's
// bounding box, and counts positions inside it.
class Test : public engine::Component {
    GB_COMPONENT(Test, engine::Component)
public:
    engine::Handle<engine::Transform> testObject;
    int numberOfDirtCubes = 0;
    GB_FIELDS(testObject, numberOfDirtCubes)
    // Own collider, taken at start.
    engine::Handle<engine::Collider> col;
    // testObject's position in the last frame.
    engine::Vector3 point;

    void Start() override;
    void Update() override;
    // numberOfDirtCubes = how many of the positions lie inside the collider's bounding box.
    void CheckNumberOfCubesInTruck(const std::vector<engine::Vector3>& pileList);
};

}  // namespace Tarkel::Jobyard
