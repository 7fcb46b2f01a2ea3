#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/widgets/text.h"

namespace game {

// A label that shows a best score kept in the stored settings.
class HighScoreText : public engine::Component {
    GB_COMPONENT(HighScoreText, engine::Component)
public:
    // The stored-settings key of the score ("BestBalloonScore_Normal").
    std::string playerPrefKey;
    // Taken from this object at start.
    engine::Handle<engine::Text> label;
    // Put in front of the number ("BEST ").
    std::string prefix;
    GB_FIELDS(playerPrefKey, prefix)

    void Start() override;
};

}  // namespace game
