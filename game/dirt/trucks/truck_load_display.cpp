/*
 * Counts the grid's pile positions inside the bed on each LateUpdate and reshapes the mound when
 * that number changes. Start has to run first, since it stores the floor point and the original
 * scale from which later shapes are derived.
 */
#include "game/dirt/trucks/truck_load_display.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "game/dirt/grid/generate_dirt_grid.h"

namespace game {

GB_REGISTER_COMPONENT(TruckLoadDisplay);

void TruckLoadDisplay::Start() {
    if (engine::Transform* m = mound.Get()) {
        // Half the Y scale below the centre is the base of a mound one unit high: centre 0.5 with
        // scale 1 gives 0.
        moundBase = m->localPosition() - engine::Vector3(0, m->localScale().y * 0.5f, 0);
        moundScale = m->localScale();
        m->sceneObject().SetActive(false);
    }
}

void TruckLoadDisplay::LateUpdate() {
    GenerateDirtGrid* grid = GenerateDirtGrid::instance();
    int count = 0;
    if (grid) {
        const engine::Vector3 half = bedSize * 0.5f;
        for (const engine::Vector3& p : grid->pileList) {
            const engine::Vector3 local = transform().InverseTransformPoint(p) - bedCenter;
            if (std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y && std::fabs(local.z) <= half.z) ++count;
        }
    }
    loadsInBed = count;
    // shown starts at -1, so even a first count of 0 gets through.
    if (count == shown) return;
    shown = count;
    engine::Transform* m = mound.Get();
    if (!m) return;
    m->sceneObject().SetActive(count > 0);
    if (count == 0) return;
    // With fullLoad 30 and fullHeight 0.5, 15 loads give share 0.5, height 0.2875 and 0.8 of the
    // original width.
    const float share = std::min(1.0f, static_cast<float>(count) / static_cast<float>(std::max(fullLoad, 1)));
    // A first load already shows as a thin layer; the heap then grows toward the brim.
    const float height = fullHeight * (0.15f + 0.85f * share);
    m->SetLocalScale({moundScale.x * (0.6f + 0.4f * share), height, moundScale.z * (0.6f + 0.4f * share)});
    m->SetLocalPosition(moundBase + engine::Vector3(0, height * 0.5f, 0));
}

}  // namespace game
