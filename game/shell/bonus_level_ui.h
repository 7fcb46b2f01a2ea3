#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/text.h"
#include "game/localization/shown_text.h"
#include "game/shell/level_data.h"

namespace game {

class DataController;

// A bonus-level button of the job-selection screen. It unlocks itself once every job level of
// its site has been played, and leads to the full intro only when the player's reputation (the
// total of all stars) reaches reputationPointsRequired; with fewer stars to the other intro.
class BonusLevelUI : public engine::Component {
    GB_COMPONENT(BonusLevelUI, engine::Component)
    // The bonus level's live record in the progress store.
    std::shared_ptr<LevelData> levelData;

public:
    // The bonus level's key in the progress store ("DirtBonus").
    std::string levelIdentifier;
    // Keys of the job levels that must all have been played to unlock it.
    std::vector<std::string> jobLevels;
    // Total stars needed for the full intro.
    int reputationPointsRequired = 0;
    engine::Handle<engine::Text> repNumber;
    engine::Handle<engine::Image> star;
    engine::Handle<engine::Image> lockImage;
    // Intro scene with enough stars, and with too few.
    std::string yesSceneIntro;
    std::string noSceneIntro;
    // Shown on the card while it is locked: what opens it; empty says every job of the site.
    std::string unlockHint;
    engine::Handle<engine::Text> lockHint;

private:
    // The earned-star sprite.
    std::string filledStar;

public:
    GB_FIELDS(levelIdentifier, jobLevels, reputationPointsRequired, repNumber, star, lockImage, yesSceneIntro,
              noSceneIntro, unlockHint, lockHint, filledStar)
    GB_METHODS(OnBonusLevelClick, LoadLevel)

    // Loads noSceneIntro below reputationPointsRequired total stars, else yesSceneIntro.
    void OnBonusLevelClick();
    // Plays "Button Press" and loads sceneName through the scene changer.
    void LoadLevel(std::string sceneName);

    // The record read at start; nullptr when the game has no progress store.
    const LevelData* record() const { return levelData.get(); }

    // The words on a locked card.
    std::string UnlockHintText() const {
        return unlockHint.empty() ? ShownText("Play every job here first") : unlockHint;
    }

    void Start() override;

private:
    bool AllJobLevelsPlayed(DataController& store) const;
};

}  // namespace game
