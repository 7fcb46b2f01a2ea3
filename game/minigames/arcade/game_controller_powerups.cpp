// The arcade's power-ups and the stun. A grant makes the power-up's icon and starts its
// countdown, one step per frame at the end of the frame; a second grant of a running power-up
// only refills it. A bomb's stun holds the machine for lengthOfStun seconds after the latest
// bomb: overlapping stuns end together, and a stun that outlasts the game leaves the machine
// switched off.
#include <string>

#include "engine/base/random.h"
#include "engine/core/scene_object.h"
#include "engine/time/time.h"
#include "game/minigames/arcade/game_controller.h"
#include "game/shell/audio_manager.h"

namespace game {

bool GameController::PowerupActive(int index) const {
    return index >= 0 && index < static_cast<int>(powerups.size()) && powerups[static_cast<size_t>(index)].active;
}

void GameController::ActivateRandomPowerup(BalloonController* balloon) {
    if (powerups.empty()) return;
    ActivatePowerup(engine::Random::Range(0, static_cast<int>(powerups.size())), balloon);
}

void GameController::ActivatePowerup(int index, BalloonController* balloon) {
    if (index < 0 || index >= static_cast<int>(powerups.size())) return;
    Powerup& p = powerups[static_cast<size_t>(index)];
    if (p.active) {
        p.timer = p.time;
    } else {
        p.ui.Reset();
        if (const engine::SceneObject* icon = p.uiTemplate.Get()) {
            engine::SceneObject* made = engine::Instantiate(*icon, powerUpUIArea.Get());
            p.ui = made->GetComponentInChildren<PowerupUI>();
        }
        if (PowerupUI* ui = p.ui.Get()) ui->Show(p.time);
        p.active = true;
        p.timer = p.time;
        p.routine = StartRoutine(runPowerup(index));
    }
    if (const engine::SceneObject* popupTemplate = p.popupTemplate.Get())
        if (engine::SceneObject* area = engine::SceneObject::Find("PopupUIArea")) {
            engine::SceneObject* popup = engine::Instantiate(*popupTemplate, &area->transform());
            if (engine::RectTransform* rect = popup->GetComponent<engine::RectTransform>()) {
                if (engine::Animator* drum = drumCutterAnimator.Get())
                    BalloonController::PlaceOnScreen(*rect, drum->transform().position());
                if (balloon) balloon->spawnedHitPopup = rect;
            }
        }
    PlayClip(p.soundEffect);
}

engine::Routine GameController::runPowerup(int index) {
    while (true) {
        Powerup& p = powerups[static_cast<size_t>(index)];
        if (p.timer > 0.0f) {
            p.timer -= engine::Time::deltaTime;
            if (PowerupUI* ui = p.ui.Get()) ui->UpdateDial(p.time > 0.0f ? p.timer / p.time : 0.0f);
            co_await engine::EndOfFrame();
            continue;
        }
        p.active = false;
        p.timer = 0.0f;
        if (PowerupUI* ui = p.ui.Get()) ui->Hide();
        co_return;
    }
}

void GameController::StopAllPowerups() {
    for (Powerup& p : powerups) {
        StopRoutine(p.routine);
        p.active = false;
        if (PowerupUI* ui = p.ui.Get()) ui->Hide();
    }
}

void GameController::UpdatePowerupEffects() {
    if (ExcavatorAnimatorController* rig = excavator.Get())
        rig->speedBoost = PowerupActive(speedPowerupIndex) ? speedBoostValue : 1.0f;
    for (int index : {speedPowerupIndex, armorPowerupIndex, teslaPowerupIndex})
        if (index >= 0 && index < static_cast<int>(powerups.size()))
            if (engine::SceneObject* visual = powerups[static_cast<size_t>(index)].visual.Get())
                if (visual->activeSelf() != PowerupActive(index)) visual->SetActive(PowerupActive(index));
}

engine::Routine GameController::stunRoutine() {
    AudioManager* audio = AudioManager::instance();
    if (audio && stunsRunning == 0) audio->Stop("Excavator_Operating");
    ++stunsRunning;
    PlayClip(stunSoundClip);
    if (engine::Animator* drum = drumCutterAnimator.Get()) drum->SetEnabled(false);
    ExcavatorAnimatorController* rig = excavator.Get();
    if (rig) {
        rig->controlEnabled = false;
        rig->Stun(true);
    }
    if (engine::ParticleSystem* smoke = smokeParticles.Get()) smoke->main.startColor = stunSmokeColor;
    co_await engine::Seconds(lengthOfStun);
    // A later bomb keeps the machine stunned until its own stun ends.
    if (--stunsRunning > 0) co_return;
    if (engine::Animator* drum = drumCutterAnimator.Get()) drum->SetEnabled(true);
    if (engine::ParticleSystem* smoke = smokeParticles.Get()) smoke->main.startColor = normalSmokeColor;
    if ((rig = excavator.Get())) {
        // The game may have ended meanwhile: the machine stays off then.
        rig->controlEnabled = current != ArcadeState::TimeUp;
        rig->Stun(false);
    }
    if ((audio = AudioManager::instance())) audio->Play("Excavator_Operating");
}

}  // namespace game
