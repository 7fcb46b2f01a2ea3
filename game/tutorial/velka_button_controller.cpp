/*
 * Drives a guide character's two speech bubbles, one for the level's instruction and one for
 * damage warnings, along with the notification icon. Start prepares the text and shows the
 * instruction, directly or after the pop-in. Both bubble routines hold isRunning from their first
 * step until their bubble has gone, and the two Show methods test it before starting one. Other
 * code reaches the component as a Guide through the service slot, bound from Awake to OnDestroy.
 */
#include "game/tutorial/velka_button_controller.h"

#include "engine/base/random.h"
#include "engine/core/component_registry.h"
#include "engine/core/service_slot.h"
#include "game/shell/audio_manager.h"
#include "game/shell/tween_play.h"

namespace game {

GB_REGISTER_COMPONENT(VelkaButtonController);

namespace {

void ReplaceAll(std::string& text, const std::string& token, const std::string& with) {
    // The search resumes after the inserted text, so a replacement that contains the token is not
    // replaced again and the loop ends.
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + with.size()))
        text.replace(at, token.size(), with);
}

}  // namespace

void VelkaButtonController::Awake() { engine::ServiceSlot<Guide>::Bind(this); }

void VelkaButtonController::OnDestroy() { engine::ServiceSlot<Guide>::Unbind(this); }

void VelkaButtonController::Start() {
    // Done once on the stored instruction, so each later showing already has its line breaks.
    ReplaceAll(instruction, "NEWLINE", "\n");
    SetIcon(false);
    if (isTutorial)
        StartRoutine(PopInRoutine());
    else
        ShowInstruction();
}

void VelkaButtonController::SetIcon(bool warning) {
    if (engine::Image* icon = notificationIcon.Get()) icon->sprite = warning ? exclamationIcon : questionIcon;
    if (engine::Text* mark = notificationMark.Get()) mark->text = warning ? "!" : "?";
}

void VelkaButtonController::ShowInstruction() {
    if (isRunning) return;
    StartRoutine(InstructionRoutine());
}

void VelkaButtonController::ShowExclamation() {
    if (isRunning) return;
    StartRoutine(WarningRoutine());
}

void VelkaButtonController::PlayRandomBark() {
    static const char* const barks[] = {"Bark1", "Bark2", "Bark3"};
    // The upper bound is exclusive: Range(0, 3) yields 0, 1 or 2, the valid indexes of barks.
    if (AudioManager* audio = AudioManager::instance()) audio->Play(barks[engine::Random::Range(0, 3)]);
}

std::string VelkaButtonController::GetRandomDamageString() const {
    // An empty list has no valid index to draw, so it returns before the random pick.
    if (damageStrings.empty()) return {};
    return damageStrings[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(damageStrings.size())))];
}

engine::Routine VelkaButtonController::PopInRoutine() {
    co_await engine::Seconds(0.5);
    if (auto* character = characterBubble.Get()) character->Show();
    co_await engine::Seconds(0.5);
    if (auto* icon = notificationBubble.Get()) icon->Show();
    co_await engine::Seconds(0.5);
    ShowInstruction();
}

engine::Routine VelkaButtonController::InstructionRoutine() {
    isRunning = true;
    if (engine::Text* text = instructionText.Get()) text->text = instruction;
    SetIcon(false);
    PlayForwardFromBeginning(instructionTween.Get());
    co_await engine::Seconds(InstructionSeconds);
    engine::TweenPosition* bubble = instructionTween.Get();
    PlayReverseFromEnd(bubble);
    // Waits out the reverse slide before releasing isRunning, so a new request can't restart a
    // bubble that is still moving. Without a bubble the wait is zero.
    co_await engine::Seconds(bubble ? bubble->duration : 0.0f);
    isRunning = false;
}

engine::Routine VelkaButtonController::WarningRoutine() {
    isRunning = true;
    PlayRandomBark();
    if (engine::Text* text = exclamationText.Get()) text->text = GetRandomDamageString();
    SetIcon(true);
    PlayForwardFromBeginning(exclamationTween.Get());
    co_await engine::Seconds(WarningSeconds);
    PlayReverseFromEnd(exclamationTween.Get());
    // The exclamation icon stays for this extra second while the bubble leaves, so a warning
    // blocks other bubbles for 4 + 1 = 5 seconds.
    co_await engine::Seconds(1.0);
    SetIcon(false);
    isRunning = false;
}

}  // namespace game
