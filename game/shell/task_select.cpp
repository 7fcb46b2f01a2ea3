/*
 * Sets up a level card in two steps. Awake fetches the level's record, decides whether it is
 * locked, and switches the lock picture, number, hint and stars to match. Start then fills in the
 * stars from the store, but only if Awake found a record. LoadLevel adds a sound and then shares
 * ChangeScene's path to the scene changer.
 */
#include "game/shell/task_select.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/ui/widgets/button.h"
#include "game/shell/audio_manager.h"
#include "game/shell/level_lock_look.h"
#include "game/shell/ready_progress_store.h"
#include "game/shell/scene_changer.h"
#include "game/shell/star_look.h"

namespace game {

GB_REGISTER_COMPONENT(TaskSelect);

void TaskSelect::Awake() {
    DataController* store = ReadyProgressStore("Level button " + levelIdentifier);
    if (store) levelData = store->GetLevel(levelIdentifier);
    // Without a store nothing can be known about the level: it shows locked.
    const bool locked = !levelData || levelData->isLocked;
    ApplyLevelLock(GetComponent<engine::Button>(), lockImage.Get(), locked);
    if (engine::Text* number = levelNumber.Get()) number->sceneObject().SetActive(!locked);
    if (engine::Text* hint = lockHint.Get()) {
        hint->text = UnlockHintText();
        hint->sceneObject().SetActive(locked);
    }
    for (auto& star : stars)
        if (engine::Image* image = star.Get()) image->sceneObject().SetActive(!locked);
}

void TaskSelect::Start() {
    if (!levelData) return;
    if (DataController* store = DataController::instance()) SetStars(store->GetStarsForALevel(levelIdentifier));
}

void TaskSelect::SetStars(int count) {
    // Keeps the count within the images there are: with 3 stars, 5 shows 3 and -1 shows none. A
    // count of 2 fills indexes 0 and 1 and gives the third emptyStar.
    const int shown = std::clamp(count, 0, static_cast<int>(stars.size()));
    for (int i = 0; i < static_cast<int>(stars.size()); ++i)
        ShowStar(stars[static_cast<size_t>(i)].Get(), i < shown, filledStar, emptyStar);
}

void TaskSelect::LoadLevel() {
    if (AudioManager* audio = AudioManager::instance()) audio->Play("Button Press");
    ChangeScene();
}

void TaskSelect::ChangeScene() { SceneChanger::LoadSceneThroughChanger(sceneName); }

}  // namespace game
