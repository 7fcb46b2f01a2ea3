/*
 * Hooks a listener into scene loading that first sends off the finished attempt and then gives a
 * level scene its recorder.
 */
#include "game/report/recorder_installer.h"

#include "engine/base/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "game/report/attempt_recorder.h"
#include "game/report/attempt_sharing.h"
#include "game/scoring/score_manager.h"

namespace game {

RecorderInstaller& RecorderInstaller::Install() {
    static RecorderInstaller installer;
    return installer;
}

RecorderInstaller::RecorderInstaller() {
    Listen();
    engine::Runtime::AddSystem(this);
}

void RecorderInstaller::OnReset() { Listen(); }

void RecorderInstaller::Listen() {
    engine::SceneManager::AddSceneLoadedListener([](engine::Scene&) {
        // The attempt of the level just left, now that its result screen is up.
        AttemptSharing::SendPending();
        // A scene without a score manager is no level, and one that already has a recorder must
        // not get a second.
        if (!ScoreManager::instance() || engine::FindObjectOfType<AttemptRecorder>()) return;
        engine::SceneObject::Create("AttemptRecorder")->AddComponent<AttemptRecorder>();
    });
}

}  // namespace game
