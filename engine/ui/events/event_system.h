#pragma once
#include <map>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/math/vector.h"
#include "engine/ui/core/ui_draw_list.h"
#include "engine/ui/events/pointer_event_data.h"

namespace engine {

class SceneObject;

// Routes touches and the mouse (pointer id -1, left button) to the UI in the input phase of
// each frame, before physics and Update: pointer down, up and click, begin drag / drag / end
// drag, enter and exit, and the mouse wheel, each to the top-most raycast-target graphic under
// the pointer (canvas sort order first, then hierarchy order; the last drawn is on top).
// Canvas groups that do not block raycasts let the pointer through to what lies behind.
class EventSystem final : public EngineSystem {
public:
    // Registers the event system with the runtime (once). Canvases and graphics call it.
    static void Ensure();

    // A drag begins once the pointer is this many pixels from where it went down (unless a
    // handler cleared useDragThreshold).
    static inline float dragThreshold = 10.0f;
    // Presses closer together than this many seconds of real time count as one multi-click.
    static inline float multiClickTime = 0.3f;

    // The top-most element under a screen point that catches pointer events, or nullptr.
    static SceneObject* RaycastTop(Vector2 screenPoint);
    // Whether the pointer (a finger id, or -1 for the mouse) was over a UI element in this
    // frame's input step. A finger lifted this frame still answers for this frame.
    static bool IsPointerOverUI(int pointerId = PointerEventData::MousePointerId);
    // Whether a screen point lies over a UI element now.
    static bool IsScreenPointOverUI(Vector2 screenPoint) { return RaycastTop(screenPoint) != nullptr; }
    // The state of a pointer that is down (or of the mouse), or nullptr. Valid this frame.
    static const PointerEventData* GetPointer(int pointerId);

    void OnInput() override;
    void OnReset() override;

private:
    struct PointerState {
        PointerEventData data;
        std::vector<Handle<SceneObject>> hovered;
        Handle<SceneObject> lastPressed;
    };

    // The top-most element under a point from the kept hit list.
    SceneObject* SharedRaycastTop(Vector2 screenPoint);
    void ProcessPointer(int id, Vector2 position, bool pressedNow, bool releasedNow, bool canceled, bool hovers,
                        Vector2 scroll);
    void Press(PointerState& st, SceneObject* hit);
    void Release(PointerState& st, SceneObject* hit);
    void Drag(PointerState& st);
    void Hover(PointerState& st, SceneObject* target);

    std::map<int, PointerState> pointers;
    std::map<int, bool> overUI;
    bool mouseSeen = false;
    // Every pointer test reads the same hit list, kept across frames and built again only when
    // something it was made of has changed (a handler's or the game's doing).
    bool inInput = false;
    bool layoutDue = false;
    bool hitsBuilt = false;
    std::vector<UIDrawItem> hits;
    UIHitListBasis hitsBasis;
};

}  // namespace engine
