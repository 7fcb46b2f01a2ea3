// The tutorial's steps. A step is passed on the joystick's own readings (dead zone included),
// so a motion counts exactly when it moves the machine; the joystick has to be let go before
// the praise, so the next step starts with the machine at rest. The joysticks gate their
// horizontal axes by the current step (JoyStickController::tutorialStep), so the motions not
// yet taught do nothing.
#include "game/tutorial/tutorial_controller.h"

#include <string>

#include "engine/core/component_registry.h"
#include "engine/io/player_prefs.h"
#include "game/excavator/controls.h"

namespace game {

GB_REGISTER_COMPONENT(TutorialController);

namespace {
engine::Handle<TutorialController> current;
}  // namespace

TutorialController* TutorialController::instance() { return current.Get(); }

void TutorialController::Awake() {
    current = this;
    // The lesson's scheme stays the player's scheme after the tutorial.
    engine::PlayerPrefs::SetInt(std::string(ControlsKey), isSimple ? 0 : 1);
    JoyStickController::tutorialStep = [] {
        const TutorialController* tutorial = instance();
        return tutorial ? static_cast<int>(tutorial->currentStep) : 0;
    };
}

void TutorialController::OnDestroy() {
    if (current.Get() != this) return;
    current.Reset();
    JoyStickController::tutorialStep = nullptr;
}

void TutorialController::Start() {
    SetArrowsState(false);
    Invoke("StartTutorial", StartDelay);
}

void TutorialController::StartTutorial() {
    currentStep = TutorialStep::Stick;
    if (JoyStickUIController* ui = joyStickUIController.Get()) ui->SetStickMovementUI();
}

void TutorialController::Reset() {
    if (JoyStickUIController* ui = joyStickUIController.Get()) ui->HideAllUI();
    max = false;
    min = false;
}

void TutorialController::SetArrowsState(bool activate) {
    for (const auto& arrow : arrows)
        if (engine::SceneObject* object = arrow.Get()) object->SetActive(activate);
}

bool TutorialController::StepDone(const engine::Handle<JoyStickController>& joyStick, bool horizontal) {
    const JoyStickController* stick = joyStick.Get();
    // While a step is being praised the next one has not begun: nothing counts.
    if (!stick || engine::RoutineScheduler::IsRunning(stepRoutine)) return false;
    const float value = horizontal ? stick->X() : stick->Y();
    if (value >= 0.5f) max = true;
    if (value <= -0.5f) min = true;
    return max && min && !stick->IsTouchingControls();
}

void TutorialController::Update() {
    switch (currentStep) {
        case TutorialStep::Stick:
            if (StepDone(leftJoyStickController, false)) stepRoutine = StartRoutine(BoomTutorial());
            break;
        case TutorialStep::Boom:
            if (StepDone(rightJoyStickController, false))
                stepRoutine = StartRoutine(isSimple ? RotateTutorial() : BucketTutorial());
            break;
        case TutorialStep::Bucket:
            if (StepDone(rightJoyStickController, true)) stepRoutine = StartRoutine(RotateTutorial());
            break;
        case TutorialStep::Rotate:
        case TutorialStep::None:
            break;
    }
}

engine::Routine TutorialController::PraiseStep(const char* text) {
    Reset();
    co_await engine::Seconds(0.5);
    if (LevelCompleteAnimator* banner = levelCompleteAnimator.Get()) banner->TutorialStepComplete(text);
    co_await engine::Seconds(2.0);
}

engine::Routine TutorialController::BoomTutorial() {
    co_await PraiseStep("NICE JOB!");
    currentStep = TutorialStep::Boom;
    if (JoyStickUIController* ui = joyStickUIController.Get()) ui->SetBoomMovementUI();
}

engine::Routine TutorialController::BucketTutorial() {
    co_await PraiseStep("AWESOME!");
    currentStep = TutorialStep::Bucket;
    if (JoyStickUIController* ui = joyStickUIController.Get()) ui->SetBucketMovementUI();
}

engine::Routine TutorialController::RotateTutorial() {
    co_await PraiseStep("THAT'S IT!");
    currentStep = TutorialStep::Rotate;
    SetArrowsState(true);
    if (JoyStickUIController* ui = joyStickUIController.Get()) ui->SetRotateMovementUI();
}

}  // namespace game
