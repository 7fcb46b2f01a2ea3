#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/tween/tween_position.h"

namespace game {

// The job-selection screen's camera: glides between fixed views of the job sites on swipes and
// the arrow buttons, slides each view's buttons in and out, and remembers the view in "Job".
class CameraMovementController : public engine::Component {
    GB_COMPONENT(CameraMovementController, engine::Component)
public:
    // The main camera's position tween, taken on creation.
    engine::Handle<engine::TweenPosition> cameraTweenPosition;
    // One per job-site view.
    std::vector<engine::Handle<engine::Transform>> cameraPositions;
    // One per view: slides that view's buttons in (forward) and out (reverse).
    std::vector<engine::Handle<engine::TweenPosition>> jobButtons;
    int currentJobIndex = 0;
    engine::Handle<engine::SceneObject> leftButton;
    engine::Handle<engine::SceneObject> rightButton;
    // Shown on view 1.
    engine::Handle<engine::SceneObject> newModeLabel;
    GB_FIELDS(cameraPositions, jobButtons, leftButton, rightButton, newModeLabel)
    GB_METHODS(GoLeft, GoRight)

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void GoLeft();
    void GoRight();

private:
    int LastView() const { return static_cast<int>(cameraPositions.size()) - 1; }
    void UpdateArrows();
    void TweenTo(engine::Vector3 point);
    void ShowButtons(int view);
    void HideButtons(int view);
    engine::Vector3 ViewPosition(int view) const;

    int swipeSubscription = 0;
};

}  // namespace game
