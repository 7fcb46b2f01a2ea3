#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/core/rect_transform.h"

namespace game {

// Keeps its UI element at followTarget's anchored position times scaleAmount, every frame.
class ScaledFollow : public engine::Component {
    GB_COMPONENT(ScaledFollow, engine::Component)
public:
    float scaleAmount = 1.0f;
    engine::Handle<engine::RectTransform> followTarget;
    GB_FIELDS(scaleAmount, followTarget)

    // Own rectangle, found at start.
    engine::Handle<engine::RectTransform> mRectTransform;

    void Start() override;
    void Update() override;
};

}  // namespace game
