// The event system follows each pointer from press to release. At the press it picks the
// object that takes the press (a down handler, else a click handler) and the one that would
// take a drag; a drag begins once the pointer has moved past the threshold, and if another
// object took the press, that object gets its pointer-up then and loses the click. A click is
// sent at release only when the pointer is over the object that took the press.
#include "engine/ui/events/event_system.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/core/ui_draw_list.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/widgets/graphic.h"

namespace engine {
namespace {

// Null until Ensure has run; the static queries below handle that case themselves.
EventSystem* instance = nullptr;

template <class I>
bool Handles(const SceneObject& object) {
    // The event interfaces are not related to Component, so only a dynamic cast can tell whether
    // an object has both.
    for (auto& c : object.Components())
        if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
    return false;
}

// Calls fn on every enabled component of object implementing I.
template <class I, class F>
bool ExecuteOn(SceneObject* object, const char* eventName, F&& fn) {
    if (!object || !object->IsAlive() || !object->activeInHierarchy()) return false;
    // The targets are gathered before the first call, since a handler may add or remove components
    // and upset a loop over the object's own list.
    std::vector<Component*> targets;
    for (auto& c : object->Components())
        if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) targets.push_back(c.get());
    for (Component* c : targets) {
        // An earlier handler in this loop may have disabled this component.
        if (!c->isActiveAndEnabled()) continue;
        // An exception is logged and goes no further, so the remaining targets still get the event
        // and the caller still finishes updating the pointer's state.
        try {
            fn(*dynamic_cast<I*>(c));
        } catch (const std::exception& ex) {
            Log::Error("Exception in " + std::string(c->TypeName()) + "." + eventName + " on " + object->name + ": " +
                       ex.what());
        } catch (...) {
            Log::Error("Exception in " + std::string(c->TypeName()) + "." + eventName + " on " + object->name);
        }
    }
    // True when there were targets, even if one threw or was disabled before its turn.
    return !targets.empty();
}

// The first object from object upwards with an enabled handler of I.
template <class I>
SceneObject* GetEventHandler(SceneObject* object) {
    for (SceneObject* o = object; o;) {
        if (o->IsAlive() && Handles<I>(*o)) return o;
        Transform* p = o->transform().parent();
        o = p ? &p->sceneObject() : nullptr;
    }
    return nullptr;
}

// Returns the object that was chosen, or null, which is how Press learns who took the
// pointer-down.
template <class I, class F>
SceneObject* ExecuteHierarchy(SceneObject* object, const char* eventName, F&& fn) {
    SceneObject* handler = GetEventHandler<I>(object);
    if (handler) ExecuteOn<I>(handler, eventName, fn);
    return handler;
}

}  // namespace

void EventSystem::Ensure() {
    // Makes repeated calls harmless: the system is registered with the runtime once.
    if (instance) return;
    static EventSystem system;
    instance = &system;
    Runtime::AddSystem(instance);
}

SceneObject* EventSystem::RaycastTop(Vector2 screenPoint) {
    if (instance) {
        // Outside the input step the game may have moved anything since the last layout.
        if (!instance->inInput) instance->layoutDue = true;
        return instance->SharedRaycastTop(screenPoint);
    }
    // Without an event system there is no kept list, so one is built for this single test. It is
    // read from the end because the last item is drawn on top.
    const auto items = BuildUIHitList();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->groupBlocksRaycasts || !it->graphic->raycastTarget) continue;
        if (it->clipped && !it->clipRect.Contains(screenPoint)) continue;
        if (it->graphic->Raycast(screenPoint)) return &it->graphic->sceneObject();
    }
    return nullptr;
}

// Works on the kept list and rebuilds it only when its basis no longer holds. The layout comes
// before that check because it may itself change the hierarchy, which would make an earlier answer
// out of date.
SceneObject* EventSystem::SharedRaycastTop(Vector2 screenPoint) {
    const bool laidOut = layoutDue;
    if (layoutDue) {
        layoutDue = false;
        Canvas::ForceUpdateCanvases();
    }
    const bool reuse = hitsBuilt && HitListStillHolds(hitsBasis);
    if (!reuse) {
        hits = BuildUIHitList(hitsBasis);
        hitsBuilt = true;
    }
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        // A graphic that is passed over does not block the pointer; the search goes on to the ones
        // beneath it.
        if (!it->groupBlocksRaycasts || !it->graphic->raycastTarget) continue;
        if (it->clipped && !it->clipRect.Contains(screenPoint)) continue;
        // A handler may have moved or resized rectangles since the last layout pass: bring this
        // one up to date first, as that pass would have.
        if (reuse && !laidOut)
            if (RectTransform* rt = it->graphic->rectTransform()) rt->Sync();
        if (it->graphic->Raycast(screenPoint)) return &it->graphic->sceneObject();
    }
    return nullptr;
}

bool EventSystem::IsPointerOverUI(int pointerId) {
    if (!instance) return false;
    // The map is emptied at the start of each input step and filled pointer by pointer, so a
    // handler asking about a pointer not yet processed in this step gets false.
    auto it = instance->overUI.find(pointerId);
    return it != instance->overUI.end() && it->second;
}

// The result points into the pointer map, so it must not be kept past the pointer's release, when
// a finger's entry is erased.
const PointerEventData* EventSystem::GetPointer(int pointerId) {
    if (!instance) return nullptr;
    auto it = instance->pointers.find(pointerId);
    return it == instance->pointers.end() ? nullptr : &it->second.data;
}

// Drops everything without sending pointer-up or exit events. The hit list has to go as well,
// since it holds plain pointers to graphics.
void EventSystem::OnReset() {
    hitsBuilt = false;
    hits.clear();
    pointers.clear();
    overUI.clear();
    mouseSeen = false;
}

// Handles the touches first, then fingers that have disappeared, then the mouse. They share one
// layout pass through layoutDue, which the first raycast clears.
void EventSystem::OnInput() {
    // The list is kept from frame to frame; each frame lays the canvases out once before its
    // first pointer test, as building the list would.
    struct SharedHitsScope {
        EventSystem& system;
        explicit SharedHitsScope(EventSystem& s) : system(s) {
            system.inInput = true;
            system.layoutDue = true;
        }
        // Done in a destructor so that the flag is cleared however the step ends; left set, it
        // would keep later raycasts from asking for a fresh layout.
        ~SharedHitsScope() { system.inInput = false; }
    } sharedHits(*this);
    overUI.clear();
    // Copy: handlers may read input, and a touch list must not change under the loop.
    const std::vector<Touch> touches = Input::touches();
    for (const Touch& t : touches) {
        const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // A finger is followed only from its Began phase; one already down when the pointers were
        // cleared stays ignored until it touches again.
        if (!pointers.contains(t.fingerId) && t.phase != TouchPhase::Began) continue;
        ProcessPointer(t.fingerId, t.position, t.phase == TouchPhase::Began, ended, t.phase == TouchPhase::Canceled,
                       false, {});
    }
    // A finger that vanished without an end (input reset) is released without a click.
    for (auto it = pointers.begin(); it != pointers.end();) {
        const int id = it->first;
        const bool live =
            id == PointerEventData::MousePointerId ||
            std::any_of(touches.begin(), touches.end(), [id](const Touch& t) { return t.fingerId == id; });
        if (live) {
            ++it;
            continue;
        }
        // The state is copied and its entry erased before any event goes out, so handlers already
        // find the pointer gone and the iterator has moved on.
        PointerState st = it->second;
        it = pointers.erase(it);
        st.data.eligibleForClick = false;
        Release(st, nullptr);
        Hover(st, nullptr);
    }

    const Vector2 mouse = Input::mousePosition();
    const bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0);
    // The mouse is left out until it shows a sign of use. Otherwise, a device without one would
    // seem to hover whatever lies at (0, 0).
    if (down || up || Input::GetMouseButton(0) || mouse != Vector2{} || Input::mouseScrollDelta() != Vector2{})
        mouseSeen = true;
    if (mouseSeen)
        ProcessPointer(PointerEventData::MousePointerId, mouse, down, up, false, true, Input::mouseScrollDelta());
}

// The order within a step is raycast, press, hover, scroll, then either drag or release. A mouse
// button that goes down and up within one step therefore gets both its press and its release.
void EventSystem::ProcessPointer(int id, Vector2 position, bool pressedNow, bool releasedNow, bool canceled,
                                 bool hovers, Vector2 scroll) {
    const bool isNew = !pointers.contains(id);
    PointerState& st = pointers[id];
    PointerEventData& d = st.data;
    d.pointerId = id;
    // A new pointer has no earlier position. Without this case, a first touch at (300, 200) would
    // report a move of that size.
    d.delta = isNew ? Vector2{} : position - d.position;
    d.position = position;
    d.scrollDelta = scroll;
    SceneObject* hit = RaycastTop(position);
    d.pointerCurrentRaycast = hit;
    overUI[id] = hit != nullptr;

    if (pressedNow) Press(st, hit);
    // The mouse hovers all the time, a finger only while it is pressed.
    if (hovers || d.pressed) Hover(st, hit);
    if (scroll != Vector2{} && hit)
        ExecuteHierarchy<IScrollHandler>(hit, "OnScroll", [&](IScrollHandler& h) { h.OnScroll(d); });
    // The releasing step skips Drag, so movement in that step sends no drag event.
    if (!releasedNow) {
        Drag(st);
        return;
    }
    if (canceled) d.eligibleForClick = false;
    Release(st, hit);
    // A finger that lifts leaves everything it was over. The entry is erased last because st
    // refers into the map.
    if (!hovers) {
        Hover(st, nullptr);
        pointers.erase(id);
    }
}

void EventSystem::Press(PointerState& st, SceneObject* hit) {
    PointerEventData& d = st.data;
    // These fields are set before any handler runs, so a down or potential-drag handler can change
    // them for this press, for example by turning useDragThreshold off.
    d.pressed = true;
    d.eligibleForClick = true;
    d.delta = {};
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    SceneObject* taken = ExecuteHierarchy<IPointerDownHandler>(hit, "OnPointerDown",
                                                               [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // Without this fallback, an object with only a click handler would never be recorded as
    // pressed, and Release would not send it the click.
    if (!taken) taken = GetEventHandler<IPointerClickHandler>(hit);
    const double now = Time::unscaledTime;
    // Time is measured from press to press on the same object. If multiClickTime were 0.3, presses
    // at 1.0, 1.2 and 1.6 would count 1, 2 and 1. Unscaled time keeps this independent of the
    // game's time scale.
    if (taken && st.lastPressed.Get() == taken && now - d.clickTime < multiClickTime)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now;
    // Kept apart from pointerPress, which Release clears, so the next press can still be compared
    // with this one.
    st.lastPressed = taken;
    d.pointerPress = taken;
    d.rawPointerPress = hit;
    // Looked up separately from the press, so a button inside a draggable list can take the press
    // while the list stands ready to take the drag.
    d.pointerDrag = GetEventHandler<IDragHandler>(hit);
    ExecuteOn<IInitializePotentialDragHandler>(
        d.pointerDrag.Get(), "OnInitializePotentialDrag",
        [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::Drag(PointerState& st) {
    PointerEventData& d = st.data;
    SceneObject* target = d.pointerDrag.Get();
    // The drag target is chosen at the press, so a press that found none sends no drag events
    // however far it moves.
    if (!d.pressed || !target) return;
    const bool moving = d.delta.sqrMagnitude() > 0;
    if (moving && !d.dragging) {
        // Squares are compared to avoid a root. With a threshold of 10, a move of (6, 8) gives 36
        // + 64 = 100 and just starts the drag.
        const bool farEnough =
            !d.useDragThreshold || (d.position - d.pressPosition).sqrMagnitude() >= dragThreshold * dragThreshold;
        if (farEnough) {
            // The dragging flag is still false while OnBeginDrag runs. The first OnDrag follows in
            // the same step.
            ExecuteOn<IBeginDragHandler>(target, "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
            d.dragging = true;
        }
    }
    if (!d.dragging || !moving) return;
    // When the drag target also took the press, the press is kept and can still end in a click.
    // Otherwise pointerPress is cleared here, so later moves find no object to send a second
    // pointer-up to.
    if (d.pointerPress.Get() != target) {
        ExecuteOn<IPointerUpHandler>(d.pointerPress.Get(), "OnPointerUp",
                                     [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress.Reset();
        d.rawPointerPress.Reset();
    }
    ExecuteOn<IDragHandler>(target, "OnDrag", [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Release(PointerState& st, SceneObject* hit) {
    PointerEventData& d = st.data;
    // Nothing is sent for a pointer that was not pressed.
    if (!d.pressed) return;
    SceneObject* pressedObject = d.pointerPress.Get();
    ExecuteOn<IPointerUpHandler>(pressedObject, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // Looked up after OnPointerUp, so a click handler disabled there no longer counts. The click
    // needs this to be the very object that took the press: if a child took it with a down
    // handler, a click handler on the parent gets nothing.
    SceneObject* clickHandler = GetEventHandler<IPointerClickHandler>(hit);
    if (pressedObject && pressedObject == clickHandler && d.eligibleForClick)
        ExecuteOn<IPointerClickHandler>(pressedObject, "OnPointerClick",
                                        [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (d.dragging)
        ExecuteOn<IEndDragHandler>(d.pointerDrag.Get(), "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    // Cleared after the last event, so the up, click and end-drag handlers can still read what was
    // pressed and dragged.
    d.pressed = false;
    d.eligibleForClick = false;
    d.dragging = false;
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
    d.pointerDrag.Reset();
}

// Compares the new chain of objects, from the target up to its root, with the previous one and
// notifies only the difference. Moving from one child of a panel to another sends an exit to the
// first and an enter to the second, and nothing to the panel. A null target exits everything.
void EventSystem::Hover(PointerState& st, SceneObject* target) {
    PointerEventData& d = st.data;
    std::vector<Handle<SceneObject>> chain;
    for (SceneObject* o = target; o;) {
        chain.push_back(o);
        Transform* p = o->transform().parent();
        o = p ? &p->sceneObject() : nullptr;
    }
    // Copied because st.hovered is replaced before the handlers run.
    const auto old = st.hovered;
    st.hovered = chain;
    d.pointerEnter = target;
    auto contains = [](const std::vector<Handle<SceneObject>>& list, const Handle<SceneObject>& h) {
        return std::find(list.begin(), list.end(), h) != list.end();
    };
    // Exits come before enters, and both go from the innermost object outwards.
    for (const auto& h : old)
        if (!contains(chain, h))
            ExecuteOn<IPointerExitHandler>(h.Get(), "OnPointerExit",
                                           [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
    for (const auto& h : chain)
        if (!contains(old, h))
            ExecuteOn<IPointerEnterHandler>(h.Get(), "OnPointerEnter",
                                            [&](IPointerEnterHandler& x) { x.OnPointerEnter(d); });
}

}  // namespace engine
