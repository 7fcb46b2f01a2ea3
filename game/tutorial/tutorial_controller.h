#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/routine/routine.h"
#include "game/excavator/joy_stick_controller.h"
#include "game/scoring/level_complete_animator.h"
#include "game/tutorial/joy_stick_ui_controller.h"
#include "game/tutorial/tutorial_step.h"

namespace game {

// The tutorial's step machine. Each step watches one joystick axis: once it has been pushed to
// both ends (past half way) and the joystick let go, the step is praised and, 2.5 s later, the
// next one begins: stick, boom, bucket (Realistic only), swing. The level itself ends through
// its dirt objective, a load dropped in the marked zone, which the last step points out.
class TutorialController : public engine::Component {
    GB_COMPONENT(TutorialController, engine::Component)
    // This tutorial teaches the Simple scheme (else the Realistic one).
    bool isSimple = false;

public:
    // The tutorial of the current scene, or nullptr.
    static TutorialController* instance();

    engine::Handle<JoyStickUIController> joyStickUIController;
    engine::Handle<JoyStickController> leftJoyStickController;
    engine::Handle<JoyStickController> rightJoyStickController;
    engine::Handle<LevelCompleteAnimator> levelCompleteAnimator;
    // The arrows to the drop zone, switched on in the last step.
    std::vector<engine::Handle<engine::SceneObject>> arrows;
    TutorialStep currentStep = TutorialStep::None;
    // The watched axis has reached +0.5 or more in this step.
    bool max = false;
    // The watched axis has reached -0.5 or less in this step.
    bool min = false;
    GB_FIELDS(isSimple, joyStickUIController, leftJoyStickController, rightJoyStickController, levelCompleteAnimator,
              arrows, currentStep, max, min)
    GB_METHODS(StartTutorial, Reset)

    bool IsSimple() const { return isSimple; }

    // Seconds after the level starts before the first step.
    static constexpr float StartDelay = 5.0f;

    // The first step: the stick.
    void StartTutorial();
    // Hides the four instruction panels and clears max and min.
    void Reset();
    void SetArrowsState(bool activate);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Watches one axis of a joystick; true once both ends are reached and the joystick is let go.
    bool StepDone(const engine::Handle<JoyStickController>& joyStick, bool horizontal);
    engine::Routine BoomTutorial();
    engine::Routine BucketTutorial();
    engine::Routine RotateTutorial();
    engine::Routine PraiseStep(const char* text);

    engine::RoutineHandle stepRoutine;
};

}  // namespace game
