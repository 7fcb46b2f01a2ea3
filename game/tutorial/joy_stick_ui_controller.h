#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/routine/routine.h"
#include "engine/ui/widgets/image.h"
#include "game/tutorial/tutorial_info_panel_controller.h"
#include "platform/util/tween/tween_scale_controller.h"

namespace game {

// What the two joysticks show in each tutorial step: only the joystick being taught, on a
// capsule base for an up-and-down motion or a round one for a sideways motion, with its rings
// and its instruction panel.
class JoyStickUIController : public engine::Component {
    GB_COMPONENT(JoyStickUIController, engine::Component)
public:
    // The joystick graphics; each scales in and out with its own scale tween.
    engine::Handle<Tarkel::Jobyard::TweenScaleController> leftJoyStick;
    engine::Handle<Tarkel::Jobyard::TweenScaleController> righJoyStick;
    // Sprites of the joystick base.
    std::string capsule;
    std::string circle;
    engine::Handle<engine::SceneObject> leftCapsuleRings;
    engine::Handle<engine::SceneObject> leftCircleRings;
    engine::Handle<engine::SceneObject> rightCapsuleRings;
    engine::Handle<engine::SceneObject> rightCircleRings;
    engine::Handle<TutorialInfoPanelController> leftCapsulePanel;
    engine::Handle<TutorialInfoPanelController> leftCirclePanel;
    engine::Handle<TutorialInfoPanelController> rightCapsulePanel;
    engine::Handle<TutorialInfoPanelController> rightCirclePanel;
    GB_FIELDS(leftJoyStick, righJoyStick, capsule, circle, leftCapsuleRings, leftCircleRings, rightCapsuleRings,
              rightCircleRings, leftCapsulePanel, leftCirclePanel, rightCapsulePanel, rightCirclePanel)
    GB_METHODS(SetStickMovementUI, SetBoomMovementUI, SetBucketMovementUI, SetRotateMovementUI, HideAllUI)

    void Start() override;

    // Left joystick alone, on the capsule: the stick.
    void SetStickMovementUI();
    // The right joystick comes in on the capsule: the boom.
    void SetBoomMovementUI();
    // The right joystick turns round: the bucket.
    void SetBucketMovementUI();
    // The left joystick turns round: the swing.
    void SetRotateMovementUI();
    void HideAllUI();
    // The image shows sprite at the sprite's native size.
    static void SetJoyStickImage(const std::string& sprite, engine::Image* image);

private:
    // Shrinks the joystick, drops its capsule rings, gives it the round base and grows it
    // back with its circle rings.
    engine::Routine SwitchToCircle(engine::Handle<Tarkel::Jobyard::TweenScaleController> joyStick,
                                   engine::Handle<engine::SceneObject> capsuleRings,
                                   engine::Handle<engine::SceneObject> circleRings);
    engine::Routine BucketMovementRoutine();
    engine::Routine RotateMovementRoutine();
};

}  // namespace game
