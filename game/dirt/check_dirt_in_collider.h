#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace game {

// A truck's load counter. The grid asks it (by the message "CheckNumberOfCubesInTruck") after
// every change of its pile list, and it recounts the scene's DirtStatusChecker from that list.
class CheckDirtInCollider : public engine::Component {
    GB_COMPONENT(CheckDirtInCollider, engine::Component)
public:
    // Pile cubes at height 1.19 or more count as loaded: on the +x side in the dirt truck, on
    // the -x side in the rock truck. The loaded count rises one cube at a time, so the dirt
    // objective completes during the recount that first reaches its total.
    static void CheckNumberOfCubesInTruck(const std::vector<engine::Vector3>& pileList);
    // The same over the pile list of the scene's grid.
    void CheckNumberOfCubesInTruck();

    void VisitMethods(engine::MethodVisitor& v) override;
};

}  // namespace game
