/*
 * Opens the report scene from a button, leaving the level and the way back in ReportScreen's
 * static fields before the load.
 */
#include "game/report/report_link.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_manager.h"
#include "game/report/report_screen.h"
#include "game/shell/audio_manager.h"
#include "game/shell/level_data.h"
#include "game/shell/scene_changer.h"

namespace game {

GB_REGISTER_COMPONENT(ReportLink);

void ReportLink::OpenReport() {
    if (AudioManager* audio = AudioManager::instance()) audio->Play("Button Press");
    // An empty level makes the report's Start choose the last attempt's.
    ReportScreen::requestedLevel = lastLevel ? std::string() : LevelDoneData::levelIdentifier;
    ReportScreen::returnScene = engine::SceneManager::GetActiveScene().name;
    SceneChanger::LoadSceneThroughChanger(ReportScene);
}

}  // namespace game
