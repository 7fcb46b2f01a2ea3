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

// One level button of the job-selection screen: shows the level's lock and best stars from the
// progress store and loads the level's scene (or its intro) when chosen.
class TaskSelect : public engine::Component {
    GB_COMPONENT(TaskSelect, engine::Component)
    // The level's live record in the progress store, fetched on creation.
    std::shared_ptr<LevelData> levelData;

public:
    // The level's key in the progress store ("Dirt1").
    std::string levelIdentifier;
    // Star sprites; the star images show emptyStar as laid out on the scene.
    std::string emptyStar;
    std::string filledStar;
    engine::Handle<engine::Text> levelNumber;
    // At least as many as the level can earn (three for a job).
    std::vector<engine::Handle<engine::Image>> stars;
    engine::Handle<engine::Image> lockImage;
    // Scene loaded when the level is chosen.
    std::string sceneName;
    // Shown on the card while it is locked: what opens the level ("Finish job 1"); empty says
    // the job before it must be finished.
    std::string unlockHint;
    engine::Handle<engine::Text> lockHint;
    GB_FIELDS(levelIdentifier, emptyStar, filledStar, levelNumber, stars, lockImage, sceneName, unlockHint, lockHint)
    GB_METHODS(LoadLevel, ChangeScene)

    // Plays "Button Press" and loads sceneName through the scene changer.
    void LoadLevel();
    // Loads sceneName through the scene changer, silently.
    void ChangeScene();
    // The first count star images show filledStar; the others keep their picture.
    void SetStars(int count);

    // The record read on creation; nullptr when the game has no progress store.
    const LevelData* record() const { return levelData.get(); }

    // The words on a locked card.
    std::string UnlockHintText() const {
        return unlockHint.empty() ? ShownText("Finish the job before it") : unlockHint;
    }

    void Awake() override;
    void Start() override;
};

}  // namespace game
