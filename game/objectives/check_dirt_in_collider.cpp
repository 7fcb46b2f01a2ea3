/*
 * Recounts the truck loads from scratch on each call: it zeroes the counts of the scene's
 * DirtStatusChecker, then sorts the pile cubes by height and by the sign of x.
 */
#include "game/objectives/check_dirt_in_collider.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "game/objectives/dirt_status_checker.h"

namespace game {

GB_REGISTER_COMPONENT(CheckDirtInCollider);

void CheckDirtInCollider::CheckNumberOfCubesInTruck(const std::vector<engine::Vector3>& pileList) const {
    DirtStatusChecker* checker = DirtStatusChecker::instance();
    if (!checker) {
        engine::Log::Warning("CheckDirtInCollider: the scene has no DirtStatusChecker to count the load");
        return;
    }
    // Without this reset, cubes counted in the previous pass would be counted again.
    checker->dirtCubesInRockTruck = 0;
    checker->dirtCubesInDirtTruck = 0;
    checker->SetDirtCubesMovedFromOriginalLocation(0);
    for (const engine::Vector3& p : pileList) {
        if (p.y < loadedHeight) continue;
        if (p.x > 0) {
            ++checker->dirtCubesInDirtTruck;
        } else if (p.x < 0) {
            ++checker->dirtCubesInRockTruck;
        } else {
            // A cube at exactly x = 0 belongs to neither truck and skips the loaded count below.
            continue;
        }
        checker->SetDirtCubesMovedFromOriginalLocation(checker->DirtCubesMovedFromOriginalLocation() + 1);
    }
}

}  // namespace game
