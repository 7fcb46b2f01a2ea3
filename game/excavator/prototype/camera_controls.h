#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace game {

// The prototype's fixed camera views; each parents the main camera to its view and sets its
// field of view. The side view is taken at start.
class CameraControls : public engine::Component {
    GB_COMPONENT(CameraControls, engine::Component)
public:
    engine::Handle<engine::Transform> sideView;
    engine::Handle<engine::Transform> topView;
    engine::Handle<engine::Transform> cabView;
    engine::Handle<engine::Transform> overTheShoulderView;
    GB_FIELDS(sideView, topView, cabView, overTheShoulderView)
    GB_METHODS(SetSideView, SetTopView, SetCabView, SetOverTheShoulderView)

    void Start() override { SetSideView(); }
    void SetSideView() { View(sideView.Get(), 60.0f); }
    void SetTopView() { View(topView.Get(), 65.0f); }
    void SetCabView() { View(cabView.Get(), 75.0f); }
    void SetOverTheShoulderView() { View(overTheShoulderView.Get(), 75.0f); }

private:
    void View(engine::Transform* view, float fieldOfView);
};

}  // namespace game
