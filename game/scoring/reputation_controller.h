#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/widgets/text.h"

namespace game {

// Shows the player's reputation, the total of all stars earned, on the screens that carry it.
class ReputationController : public engine::Component {
    GB_COMPONENT(ReputationController, engine::Component)
public:
    engine::Handle<engine::Text> repNumber;
    GB_FIELDS(repNumber)
    GB_METHODS(SetReputation)

    void Start() override { SetReputation(); }
    // The label reads the progress store's star total (0 without a store).
    void SetReputation();
};

}  // namespace game
