/*
 * Recounts how many pile cubes lie in each truck and writes the result to the scene's
 * DirtStatusChecker. The message handler takes the pile list from the grid and passes it to the
 * static overload, which does the counting.
 */
#include "game/dirt/check_dirt_in_collider.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "game/dirt/dirt_status_checker.h"
#include "game/dirt/generate_dirt_grid.h"

namespace game {

GB_REGISTER_COMPONENT(CheckDirtInCollider);

namespace {
// The trucks' load floors lie above this height.
constexpr float kLoadedHeight = 1.19f;
}  // namespace

void CheckDirtInCollider::VisitMethods(engine::MethodVisitor& v) {
    Super::VisitMethods(v);
    v.Method("CheckNumberOfCubesInTruck", [this](const engine::MessageArg&) { CheckNumberOfCubesInTruck(); });
}

void CheckDirtInCollider::CheckNumberOfCubesInTruck(const std::vector<engine::Vector3>& pileList) {
    DirtStatusChecker* checker = DirtStatusChecker::instance();
    if (!checker) {
        engine::Log::Warning("CheckDirtInCollider: the scene has no DirtStatusChecker to count the load");
        return;
    }
    // All three tallies start from zero because the list is the whole truth: cubes since taken
    // away must drop out. Cubes at (2, 1.5, 0), (-1, 1.3, 0) and (3, 0.5, 0) give one in each
    // truck and two moved.
    checker->dirtCubesInRockTruck = 0;
    checker->dirtCubesInDirtTruck = 0;
    checker->SetDirtCubesMovedFromOriginalLocation(0);
    for (const engine::Vector3& p : pileList) {
        if (p.y < kLoadedHeight) continue;
        if (p.x > 0) {
            ++checker->dirtCubesInDirtTruck;
        } else if (p.x < 0) {
            ++checker->dirtCubesInRockTruck;
        } else {
            // A cube at exactly x = 0 belongs to neither side and is left out of the moved count
            // too.
            continue;
        }
        checker->SetDirtCubesMovedFromOriginalLocation(checker->DirtCubesMovedFromOriginalLocation() + 1);
    }
}

void CheckDirtInCollider::CheckNumberOfCubesInTruck() {
    const GenerateDirtGrid* grid = GenerateDirtGrid::instance();
    if (!grid) {
        engine::Log::Warning("CheckDirtInCollider: the scene has no dirt grid");
        return;
    }
    CheckNumberOfCubesInTruck(grid->pileList);
}

}  // namespace game
