/*
 * Drives one bonus-level button. Start reads the level's record from the progress store, unlocks
 * and saves it if the job levels are done, then sets the lock, star and hint widgets from the
 * outcome. A click counts the stars afresh and loads one of the two intro scenes through
 * LoadLevel.
 */
#include "game/shell/bonus_level_ui.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/ui/widgets/button.h"
#include "game/shell/audio_manager.h"
#include "game/shell/level_lock_look.h"
#include "game/shell/ready_progress_store.h"
#include "game/shell/scene_changer.h"

namespace game {

GB_REGISTER_COMPONENT(BonusLevelUI);

namespace {
void SetShown(engine::Component* component, bool shown) {
    if (component) component->sceneObject().SetActive(shown);
}
}  // namespace

// An empty jobLevels list counts as all played, so such a button unlocks at its first Start.
bool BonusLevelUI::AllJobLevelsPlayed(DataController& store) const {
    for (const std::string& key : jobLevels)
        if (!store.GetLevel(key)->playedOnce) return false;
    return true;
}

void BonusLevelUI::Start() {
    DataController* store = ReadyProgressStore("Bonus button " + levelIdentifier);
    if (store) levelData = store->GetLevel(levelIdentifier);
    if (engine::Text* label = repNumber.Get()) label->text = std::to_string(reputationPointsRequired);

    // levelData is only set when there is a store, so store can be dereferenced here.
    if (levelData && levelData->isLocked && AllJobLevelsPlayed(*store)) {
        // The record is the store's own, so clearing the flag changes the store; the merge and
        // the save make it last.
        levelData->isLocked = false;
        store->UpdateCurrentLevelData(*levelData);
        store->SaveGameData();
        levelData = store->GetLevel(levelIdentifier);
    }

    // Without a record the card shows as locked, and past this point !locked implies that
    // levelData is set.
    const bool locked = !levelData || levelData->isLocked;
    ApplyLevelLock(GetComponent<engine::Button>(), lockImage.Get(), locked);
    SetShown(repNumber.Get(), !locked);
    SetShown(star.Get(), !locked);
    if (engine::Text* hint = lockHint.Get()) {
        hint->text = UnlockHintText();
        hint->sceneObject().SetActive(locked);
    }
    if (!locked && levelData->numberOfStars > 0)
        if (engine::Image* image = star.Get()) image->sprite = filledStar;
}

void BonusLevelUI::OnBonusLevelClick() {
    const DataController* store = DataController::instance();
    // No store counts as 0 stars, which still reaches the full intro when reputationPointsRequired
    // is 0.
    const int total = store ? store->GetAllStars() : 0;
    LoadLevel(total < reputationPointsRequired ? noSceneIntro : yesSceneIntro);
}

void BonusLevelUI::LoadLevel(std::string sceneName) {
    if (AudioManager* audio = AudioManager::instance()) audio->Play("Button Press");
    SceneChanger::LoadSceneThroughChanger(sceneName);
}

}  // namespace game
