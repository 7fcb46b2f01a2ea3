#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/events/ui_event.h"
#include "engine/ui/widgets/selectable.h"

namespace engine {

// Keyboard and gamepad use of a panel: while this object is active, its controls (the enabled,
// interactable buttons, toggles and sliders below it) take one focus. Tab and Shift+Tab step
// through them in hierarchy order; the arrow keys and the d-pad move to the nearest control
// that way on screen (left and right change a focused slider instead); Enter, Space and the
// gamepad's A press the focused control; Esc and the gamepad's B call onCancel.
//
// Scopes stack: the one enabled last takes the keys, so a panel opened over another (Options
// over the pause panel) has them until it closes. The focus frame shows only once a key or
// button has been used, so the mouse and touch see the panel as it was drawn.
class NavigationScope : public Component {
    GB_COMPONENT(NavigationScope, Component)
public:
    // Stretched over the focused control, a little beyond its edges (reparented under it).
    Handle<RectTransform> focusFrame;
    // Focused first when the scope opens; else the first control in hierarchy order.
    Handle<Selectable> firstSelected;
    // Called by Esc and the gamepad's B; a scope with nothing bound here leaves both alone.
    UIEvent<> onCancel;
    GB_FIELDS(focusFrame, firstSelected, onCancel)

    void OnEnable() override;
    void OnDisable() override;

    // The scope that takes the keys now, or nullptr.
    static NavigationScope* Top();
    // A scope called its onCancel in this frame's input phase: code that also listens to Esc
    // (the pause key) leaves that press alone.
    static bool CancelHandledThisFrame();

    // The controls that can take the focus now, in hierarchy order.
    std::vector<Selectable*> Controls() const;
    Selectable* Focused() const { return focused.Get(); }
    void Focus(Selectable* control);
    // While suspended the scope leaves every key alone (a control is waiting for a key of its own).
    void SetSuspended(bool value) { suspended = value; }
    bool IsSuspended() const { return suspended; }

    // One input-phase step; the navigation system calls it on the top scope.
    void Poll();

private:
    void Step(int by);
    void Move(Vector2 direction);
    void Activate();
    void PlaceFrame();

    Handle<Selectable> focused;
    bool suspended = false;
    bool frameShown = false;
};

}  // namespace engine
