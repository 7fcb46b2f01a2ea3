/*
 * Writes the star total once at Start; later changes to the total show only when SetReputation is
 * called again.
 */
#include "game/scoring/reputation_controller.h"

#include <string>

#include "engine/core/component_registry.h"
#include "game/shell/data_controller.h"

namespace game {

GB_REGISTER_COMPONENT(ReputationController);

void ReputationController::SetReputation() {
    engine::Text* label = repNumber.Get();
    if (!label) return;
    const DataController* store = DataController::instance();
    label->text = std::to_string(store ? store->GetAllStars() : 0);
}

}  // namespace game
