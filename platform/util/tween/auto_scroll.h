#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/ui/core/transient.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/widgets/scroll_rect.h"

namespace Tarkel::Jobyard {

// A scroll view that scrolls by itself (the credits): after a reset or a drag it rests for
// delayToRestart seconds, then glides on at targetVelocity. Dragging the view pauses it.
class AutoScroll : public engine::Component, public engine::IBeginDragHandler, public engine::IDragHandler {
    GB_COMPONENT(AutoScroll, engine::Component)
public:
    // Canvas units per second of the scroll view's content.
    engine::Vector2 targetVelocity{0, 1};
    // Seconds of game time.
    float delayToRestart = 2.0f;
    GB_FIELDS(targetVelocity, delayToRestart)
    GB_METHODS(ResetScroll, PauseOnDrag)

    bool paused = false;
    float pausedTime = 0.0f;

    // Back to the top, resting.
    void ResetScroll();
    void PauseOnDrag();

    void OnBeginDrag(engine::PointerEventData&) override { PauseOnDrag(); }
    void OnDrag(engine::PointerEventData&) override { PauseOnDrag(); }

    void Awake() override;
    void Update() override;

private:
    engine::Transient<engine::Handle<engine::ScrollRect>> sr;
};

}  // namespace Tarkel::Jobyard
