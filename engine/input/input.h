#pragma once
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen. Positions are pixels from the bottom-left corner of the window.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Tab,
    Backspace,
    Delete,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    PageUp,
    PageDown,
    Home,
    End,
    Minus,
    Equals,
    LeftBracket,
    RightBracket,
    Comma,
    Period,
    Slash,
    Count
};

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
enum class GamepadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    LeftStick,
    RightStick,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// Window size in pixels, as the backend reports it (1280x720 headless).
class Screen {
public:
    static inline int width = 1280;
    static inline int height = 720;
    static inline float dpi = 96.0f;
    // The orientation the game asks for. A desktop window keeps its shape whatever is asked.
    static inline ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
};

// The input state every component reads during a frame. Backends and tests queue events;
// the main loop applies the queue at the start of each frame, so a key pressed between two
// frames reads as pressed-this-frame for exactly one frame.
class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();

    // The text typed since the last frame (UTF-8; the keyboard's or an input method's characters,
    // never control keys such as Backspace). Valid until the next frame.
    static const std::string& inputString();
    static Vector2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mouseScrollDelta();

    // Axes in -1..1 (Y up is positive); triggers 0..1.
    static float GetGamepadAxis(GamepadAxis axis);
    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);
    static bool gamepadConnected();

    // Feeding the state.
    static void QueueTouch(int fingerId, TouchPhase phase, Vector2 position);
    static void QueueText(std::string text);
    static void QueueKey(KeyCode key, bool down);
    static void QueueMouseButton(int button, bool down);
    static void QueueMousePosition(Vector2 position);
    static void QueueScroll(Vector2 delta);
    static void QueueGamepadAxis(GamepadAxis axis, float value);
    static void QueueGamepadButton(GamepadButton button, bool down);
    static void QueueGamepadConnected(bool connected);

    // Applies queued events and ages last frame's transitions. Called by the main loop.
    static void BeginFrame();
    static void Reset();
};

}  // namespace engine
