/*
 * Adds up hammering time on a boulder and breaks it once there is enough. OnTriggerStay starts the
 * Progress routine while the bit is inside, and OnTriggerExit stops it; the work done stays in
 * normalizedTime between visits. When the work passes 1, Progress hands over to Break, which swaps
 * the boulder for its pieces and completes the objective. The const Progress is separate: it
 * reports the percentage for the job card.
 */
#include "game/minigames/city/hoe_ram_break_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/service_slot.h"
#include "engine/physics/collider.h"
#include "engine/time/time.h"
#include "game/hazards/hazard_hit.h"
#include "game/localization/shown_text.h"
#include "game/minigames/city/hoe_ram_collider.h"
#include "game/shell/audio_manager.h"

namespace game {

GB_REGISTER_COMPONENT(HoeRamBreakController);

void HoeRamBreakController::Awake() {
    engine::ServiceSlot<JobProgress>::Bind(this);
    task = GetComponent<GameObjectiveTask>();
    if (!task) task = sceneObject().AddComponent<GameObjectiveTask>();
}

void HoeRamBreakController::OnDestroy() { engine::ServiceSlot<JobProgress>::Unbind(this); }

std::string HoeRamBreakController::JobText() const { return ShownText("Break the boulder with the hoe ram."); }

JobProgressReading HoeRamBreakController::Progress() const {
    // Rounded down and held at 99 until the boulder is really broken: 0.437 shows 43, and exactly
    // 1.0 still shows 99, because the break needs more than 1.
    const int percent = broken ? 100 : std::clamp(static_cast<int>(std::floor(normalizedTime * 100.0f)), 0, 99);
    return {ShownText("Boulder broken"), percent, 100, true};
}

void HoeRamBreakController::Start() {
    if (engine::SceneObject* pieces = rocks.Get()) pieces->SetActive(false);
}

void HoeRamBreakController::OnTriggerStay(engine::Collider& other) {
    // Stay events keep coming, so the flag keeps a second routine from starting and counting the
    // time twice. Using stay rather than enter also lets work resume if the bit is still touching
    // after an exit.
    if (broken || isCountdownRunning || !other.CompareTag(hazard::BitTag)) return;
    isCountdownRunning = true;
    // This method is not const, so the call picks the routine and not the job card's reading.
    breakRoutine = StartRoutine(Progress());
}

void HoeRamBreakController::OnTriggerExit(engine::Collider& other) {
    // After the break an exit must change nothing, as the Break routine is already under way.
    if (broken || !other.CompareTag(hazard::BitTag)) return;
    StopRoutine(breakRoutine);
    isCountdownRunning = false;
    // The chips stop flying with the bit out of the rock.
    StopBreaking();
}

void HoeRamBreakController::StopBreaking() {
    if (engine::ParticleSystem* chips = rockBreaking.Get(); chips && chips->isPlaying()) chips->Stop();
}

engine::Routine HoeRamBreakController::Progress() {
    isCountdownRunning = true;
    for (;;) {
        if (normalizedTime > 1.0f) {
            StopBreaking();
            isCountdownRunning = false;
            // Set before Break starts, so further trigger events are ignored during its delay.
            broken = true;
            StartRoutine(Break());
            co_return;
        }
        const HoeRamAnimatorController* hammer = hoeRamAnimator.Get();
        if (hammer && hammer->IsOn()) {
            // Each frame adds its share of duration: a 0.02 second frame out of 5 seconds adds
            // 0.004. With the hammer off the routine keeps waiting and nothing is lost.
            normalizedTime += engine::Time::deltaTime / duration;
            if (engine::ParticleSystem* chips = rockBreaking.Get(); chips && !chips->isPlaying()) chips->Play();
        } else {
            StopBreaking();
        }
        co_await engine::NextFrame{};
    }
}

engine::Routine HoeRamBreakController::Break() {
    if (engine::ParticleSystem* burst = rockBreak.Get()) burst->Play();
    if (AudioManager* audio = AudioManager::instance()) audio->Play("CrushingRock");
    co_await engine::Seconds(BreakDelay);
    // Everything that needs this component runs before the boulder hides, which ends it.
    if (engine::SceneObject* pieces = rocks.Get()) pieces->SetActive(true);
    // Must come before the boulder is hidden, while its collider can still be handed to the
    // hammer's volumes.
    RemoveFromColliderList();
    if (GameObjectiveTask* t = task.Get()) t->SetIsComplete(true);
    StopAllRoutines();
    sceneObject().SetActive(false);
}

void HoeRamBreakController::RemoveFromColliderList() {
    engine::Collider* own = GetComponent<engine::Collider>();
    if (!own) return;
    for (HoeRamCollider* volume : engine::FindObjectsOfType<HoeRamCollider>()) volume->RemoveColliderFromList(*own);
}

}  // namespace game
