/*
 * Follows the target by position only: a target at (1, 2, 3) with distAbove 10 gives (1, 12, 3).
 */
#include "platform/util/scene/position_directly_above.h"

#include "engine/core/component_registry.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(PositionDirectlyAbove);

void PositionDirectlyAbove::Update() {
    if (engine::Transform* t = target.Get()) transform().SetPosition(t->position() + engine::Vector3{0, distAbove, 0});
}

}  // namespace Tarkel::Jobyard
