#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace game {

// A truck's load counter. The grid hands it its pile list after every change of the list, and
// it recounts the scene's DirtStatusChecker from that list.
class CheckDirtInCollider : public engine::Component {
    GB_COMPONENT(CheckDirtInCollider, engine::Component)
public:
    // Height of the trucks' load floors: pile cubes at this height or more count as loaded.
    float loadedHeight = 1.19f;
    GB_FIELDS(loadedHeight)

    // Loaded cubes on the +x side lie in the dirt truck, on the -x side in the rock truck. The
    // loaded count rises one cube at a time, so the dirt objective completes during the
    // recount that first reaches its total.
    void CheckNumberOfCubesInTruck(const std::vector<engine::Vector3>& pileList) const;
};

}  // namespace game
