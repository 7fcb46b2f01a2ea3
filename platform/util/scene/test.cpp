/*
 * Tests positions against the bounds of the object's own collider: one watched object on every
 * frame, logging each frame it is inside, and a whole list on request.
 */
#include "platform/util/scene/test.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(Test);

void Test::Start() { col = GetComponent<engine::Collider>(); }

void Test::Update() {
    engine::Transform* t = testObject.Get();
    if (!t) return;
    point = t->position();
    if (engine::Collider* c = col.Get(); c && c->bounds().Contains(point))
        engine::Log::Info("In the bounds of the truck.");
}

void Test::CheckNumberOfCubesInTruck(const std::vector<engine::Vector3>& pileList) {
    engine::Collider* c = col.Get();
    // Reset before the collider check, so a missing collider gives 0 and not the previous count.
    numberOfDirtCubes = 0;
    if (!c) return;
    const engine::Bounds box = c->bounds();
    for (const engine::Vector3& p : pileList)
        if (box.Contains(p)) ++numberOfDirtCubes;
}

}  // namespace Tarkel::Jobyard
