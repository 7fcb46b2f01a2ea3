/*
 * Collects input events in a queue and turns them into a state that holds for a whole frame. The
 * Queue methods only append; BeginFrame clears last frame's transitions, applies the queue and
 * keeps back events that must wait, and the getters read the result. Queued input is therefore
 * invisible until the next BeginFrame, which has to run before the code that polls. The state is
 * shared and has no lock, so queueing and BeginFrame must not overlap across threads.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <deque>
#include <variant>

namespace engine {
namespace {

constexpr int kMouseButtons = 5;
constexpr int kKeys = static_cast<int>(KeyCode::Count);
constexpr int kAxes = static_cast<int>(GamepadAxis::Count);
constexpr int kButtons = static_cast<int>(GamepadButton::Count);

struct TouchEvent {
    int fingerId;
    TouchPhase phase;
    Vector2 position;
};
struct KeyEvent {
    KeyCode key;
    bool down;
};
struct MouseButtonEvent {
    int button;
    bool down;
};
struct MouseMoveEvent {
    Vector2 position;
};
struct ScrollEvent {
    Vector2 delta;
};
struct AxisEvent {
    GamepadAxis axis;
    float value;
};
struct PadButtonEvent {
    GamepadButton button;
    bool down;
};
struct PadConnectEvent {
    bool connected;
};
using Event = std::variant<TouchEvent, KeyEvent, MouseButtonEvent, MouseMoveEvent, ScrollEvent, AxisEvent,
                           PadButtonEvent, PadConnectEvent>;

struct InputState {
    std::deque<Event> queue;
    std::vector<Touch> touches;
    // keys holds what is down now; keysDown and keysUp are true only for the frame of the change.
    // The mouse and pad arrays work alike, but the pad keeps no record of releases.
    std::array<bool, kKeys> keys{}, keysDown{}, keysUp{};
    std::array<bool, kMouseButtons> mouse{}, mouseDown{}, mouseUp{};
    Vector2 mousePosition;
    Vector2 scroll;
    std::array<float, kAxes> axes{};
    std::array<bool, kButtons> pad{}, padDown{};
    bool padConnected = false;
    std::string queuedText;
    std::string text;
};

InputState& State() {
    static InputState state;
    return state;
}

// Clamps, so a value outside KeyCode reads and writes the first or last key instead of running off
// the arrays.
int KeyIndex(KeyCode key) { return std::clamp(static_cast<int>(key), 0, kKeys - 1); }

Touch* FindTouch(int fingerId) {
    auto& touches = State().touches;
    auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    return it == touches.end() ? nullptr : &*it;
}

}  // namespace

int Input::touchCount() { return static_cast<int>(State().touches.size()); }

Touch Input::GetTouch(int index) {
    auto& touches = State().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) return {};
    return touches[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return State().touches; }

bool Input::GetKey(KeyCode key) { return State().keys[KeyIndex(key)]; }
bool Input::GetKeyDown(KeyCode key) { return State().keysDown[KeyIndex(key)]; }
bool Input::GetKeyUp(KeyCode key) { return State().keysUp[KeyIndex(key)]; }
// Mouse buttons count as keys here, gamepad buttons do not.
bool Input::anyKeyDown() {
    auto& st = State();
    return std::any_of(st.keysDown.begin(), st.keysDown.end(), [](bool b) { return b; }) ||
           std::any_of(st.mouseDown.begin(), st.mouseDown.end(), [](bool b) { return b; });
}

Vector2 Input::mousePosition() { return State().mousePosition; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < kMouseButtons && State().mouse[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < kMouseButtons && State().mouseDown[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < kMouseButtons && State().mouseUp[static_cast<size_t>(b)]; }
Vector2 Input::mouseScrollDelta() { return State().scroll; }

float Input::GetGamepadAxis(GamepadAxis axis) {
    const int i = static_cast<int>(axis);
    return i >= 0 && i < kAxes ? State().axes[static_cast<size_t>(i)] : 0.0f;
}
bool Input::GetGamepadButton(GamepadButton button) {
    const int i = static_cast<int>(button);
    return i >= 0 && i < kButtons && State().pad[static_cast<size_t>(i)];
}
bool Input::GetGamepadButtonDown(GamepadButton button) {
    const int i = static_cast<int>(button);
    return i >= 0 && i < kButtons && State().padDown[static_cast<size_t>(i)];
}
bool Input::gamepadConnected() { return State().padConnected; }

void Input::QueueTouch(int fingerId, TouchPhase phase, Vector2 position) {
    State().queue.push_back(TouchEvent{fingerId, phase, position});
}
void Input::QueueKey(KeyCode key, bool down) { State().queue.push_back(KeyEvent{key, down}); }
void Input::QueueMouseButton(int button, bool down) { State().queue.push_back(MouseButtonEvent{button, down}); }
void Input::QueueMousePosition(Vector2 position) { State().queue.push_back(MouseMoveEvent{position}); }
void Input::QueueScroll(Vector2 delta) { State().queue.push_back(ScrollEvent{delta}); }
void Input::QueueGamepadAxis(GamepadAxis axis, float value) { State().queue.push_back(AxisEvent{axis, value}); }
void Input::QueueGamepadButton(GamepadButton button, bool down) {
    State().queue.push_back(PadButtonEvent{button, down});
}
void Input::QueueGamepadConnected(bool connected) { State().queue.push_back(PadConnectEvent{connected}); }

void Input::QueueText(std::string text) { State().queuedText += text; }
const std::string& Input::inputString() { return State().text; }

void Input::BeginFrame() {
    auto& st = State();
    st.text = std::move(st.queuedText);
    // A moved-from string has unspecified content, so it is cleared before the next QueueText
    // appends to it.
    st.queuedText.clear();
    // Age last frame's transitions.
    std::erase_if(st.touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    // An ended touch stayed listed for one frame so it could be read, and is gone by now. The
    // others start as Stationary with no movement until an event says otherwise.
    for (auto& t : st.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // The clearing has to come before the queue is applied, or it would wipe the new transitions.
    st.keysDown.fill(false);
    st.keysUp.fill(false);
    st.mouseDown.fill(false);
    st.mouseUp.fill(false);
    st.padDown.fill(false);
    st.scroll = {};

    // A press and a release of the same key, button or finger between two frames would cancel
    // out; the later one waits for the next frame so each is seen once.
    std::vector<int> changedFingers, changedKeys, changedMouse, changedPad;
    // Keeps the order of events and is retried next frame ahead of newer ones. Press, release,
    // press of one key queued together gives down in the first frame, up in the second and down in
    // the third.
    std::deque<Event> deferred;
    auto seen = [](std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); };
    while (!st.queue.empty()) {
        Event ev = st.queue.front();
        st.queue.pop_front();
        if (auto* t = std::get_if<TouchEvent>(&ev)) {
            if (seen(changedFingers, t->fingerId)) {
                deferred.push_back(ev);
                continue;
            }
            Touch* touch = FindTouch(t->fingerId);
            if (t->phase == TouchPhase::Began) {
                // The finger went down again while its old touch is still listed. The old one
                // reads as Canceled this frame and the new Began waits until it has been erased;
                // marking the finger as changed holds its later events back behind that Began.
                if (touch) {
                    touch->phase = TouchPhase::Canceled;
                    deferred.push_back(ev);
                    changedFingers.push_back(t->fingerId);
                    continue;
                }
                st.touches.push_back({t->fingerId, t->position, {}, TouchPhase::Began});
                changedFingers.push_back(t->fingerId);
            } else if (touch) {
                // Moves do not mark the finger as changed, so several in one frame add up: from x
                // 10 to 13 to 18 the delta is 8. Events other than Began for a finger without a
                // touch are dropped.
                touch->deltaPosition += t->position - touch->position;
                touch->position = t->position;
                if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
                    touch->phase = t->phase;
                    changedFingers.push_back(t->fingerId);
                } else if (touch->phase != TouchPhase::Began) {
                    touch->phase = touch->deltaPosition == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
                }
            }
        } else if (auto* k = std::get_if<KeyEvent>(&ev)) {
            const int i = KeyIndex(k->key);
            if (seen(changedKeys, i)) {
                deferred.push_back(ev);
                continue;
            }
            // A repeat of the present state, such as keyboard auto-repeat, sets no transition and
            // does not hold back later events.
            if (st.keys[i] != k->down) {
                st.keys[i] = k->down;
                (k->down ? st.keysDown : st.keysUp)[i] = true;
                changedKeys.push_back(i);
            }
        } else if (auto* m = std::get_if<MouseButtonEvent>(&ev)) {
            if (m->button < 0 || m->button >= kMouseButtons) continue;
            const auto i = static_cast<size_t>(m->button);
            if (seen(changedMouse, m->button)) {
                deferred.push_back(ev);
                continue;
            }
            if (st.mouse[i] != m->down) {
                st.mouse[i] = m->down;
                (m->down ? st.mouseDown : st.mouseUp)[i] = true;
                changedMouse.push_back(m->button);
            }
        } else if (auto* mm = std::get_if<MouseMoveEvent>(&ev)) {
            // A move queued after a button change waits, so the change is read with the pointer
            // where it happened: move to (5, 5), press, move to (9, 9) shows the press at (5, 5)
            // and reaches (9, 9) next frame.
            if (!changedMouse.empty()) {
                deferred.push_back(ev);
                continue;
            }
            st.mousePosition = mm->position;
        } else if (auto* s = std::get_if<ScrollEvent>(&ev)) {
            // Several scrolls in a frame add up, unlike axis values, where the last one wins.
            st.scroll += s->delta;
        } else if (auto* a = std::get_if<AxisEvent>(&ev)) {
            const int i = static_cast<int>(a->axis);
            if (i >= 0 && i < kAxes) st.axes[static_cast<size_t>(i)] = std::clamp(a->value, -1.0f, 1.0f);
        } else if (auto* pb = std::get_if<PadButtonEvent>(&ev)) {
            const int i = static_cast<int>(pb->button);
            if (i < 0 || i >= kButtons) continue;
            if (seen(changedPad, i)) {
                deferred.push_back(ev);
                continue;
            }
            if (st.pad[static_cast<size_t>(i)] != pb->down) {
                st.pad[static_cast<size_t>(i)] = pb->down;
                if (pb->down) st.padDown[static_cast<size_t>(i)] = true;
                // A release sets no flag but still marks the button, so a press queued after it
                // waits a frame.
                changedPad.push_back(i);
            }
        } else if (auto* pc = std::get_if<PadConnectEvent>(&ev)) {
            st.padConnected = pc->connected;
            // Axes keep their last value between frames, so without this a stick held at
            // disconnect would stay pushed.
            if (!pc->connected) st.axes.fill(0.0f);
        }
    }
    st.queue = std::move(deferred);
}

// Also drops queued events and text; held keys become up without a keysUp transition.
void Input::Reset() { State() = InputState{}; }

}  // namespace engine
