#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"

namespace game {

// Shows how much dirt a truck has taken: the loads hidden by its load volume still lie in the
// grid's pile list, and a mound in the bed rises with the number of them inside the bed's box.
class TruckLoadDisplay : public engine::Component {
    GB_COMPONENT(TruckLoadDisplay, engine::Component)
public:
    // The mound shown in the bed; scaled on Y from 0 up to its full height, its base kept on the floor.
    engine::Handle<engine::Transform> mound;
    // The bed's box in this object's space: centre and size.
    engine::Vector3 bedCenter;
    engine::Vector3 bedSize{3, 1, 2};
    // Loads that fill the bed to the brim.
    int fullLoad = 30;
    float fullHeight = 0.5f;
    GB_FIELDS(mound, bedCenter, bedSize, fullLoad, fullHeight)

    void Start() override;
    void LateUpdate() override;

    // Loads in the bed as of the last frame.
    int loadsInBed = 0;

private:
    engine::Vector3 moundBase;
    engine::Vector3 moundScale;
    int shown = -1;
};

}  // namespace game
