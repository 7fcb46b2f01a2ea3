#pragma once
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/math/vector.h"

namespace engine {

// One pointer's state as the event system routes it: a finger (its finger id) or the mouse
// (id -1). Positions are screen pixels from the bottom-left.
struct PointerEventData {
    static constexpr int MousePointerId = -1;

    int pointerId = MousePointerId;
    Vector2 position;
    // Movement since the previous frame.
    Vector2 delta;
    // Where the pointer went down.
    Vector2 pressPosition;
    // Mouse wheel movement this frame (mouse only).
    Vector2 scrollDelta;
    // The top-most UI element under the pointer now, or none.
    Handle<SceneObject> pointerCurrentRaycast;
    // The element under the pointer when it went down.
    Handle<SceneObject> rawPointerPress;
    // The object that took the press (its down handler, or its click handler), or none.
    Handle<SceneObject> pointerPress;
    // The object receiving drag events, or none.
    Handle<SceneObject> pointerDrag;
    // The element the pointer is over for enter/exit.
    Handle<SceneObject> pointerEnter;
    bool dragging = false;
    // Cleared when the press becomes a drag of another object or is cancelled.
    bool eligibleForClick = false;
    // A down handler may clear it so that drags start at the first movement.
    bool useDragThreshold = true;
    // Presses in quick succession on the same object count up.
    int clickCount = 0;
    // Unscaled time of the last press.
    double clickTime = -1.0;
    // Whether the pointer is down.
    bool pressed = false;
};

}  // namespace engine
