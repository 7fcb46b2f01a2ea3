/*
 * Turns SDL events into calls that queue input on Input, with positions in framebuffer pixels
 * measured from the bottom left. Handle takes one event at a time and relies on the sizes last
 * given to SetViewport. Real fingers, and the left mouse button when it stands in for one, draw
 * their ids from one shared pool, so the two cannot collide. Controllers are kept by SDL instance
 * id; both the scan of attached devices and the hotplug events add to that map, and either may
 * meet a device the other has already opened.
 */
#include "engine/backend/sdl_input.h"

#include <SDL.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/input/input.h"

namespace engine::backend {
namespace {

// Letters, digits and function keys map by offset, so the KeyCode enumerators of each range must
// stay consecutive and in SDL's order: SDLK_c is 2 past SDLK_a and becomes KeyCode::A + 2. It
// reads the keycode, not the scancode, so the result follows the user's keyboard layout. Keys
// without an entry give None, which Handle drops.
KeyCode MapKey(const SDL_Keysym& key) {
    const SDL_Keycode sym = key.sym;
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_MINUS:
            return KeyCode::Minus;
        case SDLK_EQUALS:
            return KeyCode::Equals;
        case SDLK_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDLK_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDLK_COMMA:
            return KeyCode::Comma;
        case SDLK_PERIOD:
            return KeyCode::Period;
        case SDLK_SLASH:
            return KeyCode::Slash;
        default:
            return KeyCode::None;
    }
}

// When it returns false, out is left untouched, so a caller must test the result before reading
// it.
bool MapButton(uint8_t button, GamepadButton& out) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            out = GamepadButton::A;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = GamepadButton::B;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = GamepadButton::X;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = GamepadButton::Y;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = GamepadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = GamepadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = GamepadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = GamepadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            out = GamepadButton::LeftStick;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            out = GamepadButton::RightStick;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = GamepadButton::DpadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = GamepadButton::DpadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = GamepadButton::DpadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = GamepadButton::DpadRight;
            return true;
        default:
            return false;
    }
}

// SDL's mouse buttons 1 left, 2 middle, 3 right become 0 left, 1 right, 2 middle.
int MapMouseButton(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        // Handle takes -1 as a button to ignore.
        default:
            return -1;
    }
}

}  // namespace

// Closing hands controllers back to SDL, so this object must be destroyed before SDL shuts down.
SdlInput::~SdlInput() { CloseControllers(); }

// Window size and pixel size differ on high-DPI displays, so both are kept. Each is held to at
// least 1 because FromWindow divides by the window size, which would otherwise fail for an empty
// window.
void SdlInput::SetViewport(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    windowW = std::max(1, windowWidth);
    windowH = std::max(1, windowHeight);
    pixelW = std::max(1, pixelWidth);
    pixelH = std::max(1, pixelHeight);
}

// Scales window units to pixels and flips Y, since SDL counts down from the top. With a 1280 x 720
// window over 2560 x 1440 pixels, (100, 50) becomes (200, 1340).
Vector2 SdlInput::FromWindow(float x, float y) const {
    const float sx = static_cast<float>(pixelW) / static_cast<float>(windowW);
    const float sy = static_cast<float>(pixelH) / static_cast<float>(windowH);
    return {x * sx, static_cast<float>(pixelH) - y * sy};
}

// Hands out the lowest free id, so ids stay small and are used again: with 0 and 2 taken the next
// is 1. Being present in the map is what marks an id as taken; the stored value is not read here.
int SdlInput::AllocateFinger() {
    int id = 0;
    while (usedFingerIds.count(id)) ++id;
    usedFingerIds[id] = true;
    return id;
}

void SdlInput::ReleaseFinger(int id) { usedFingerIds.erase(id); }

// Ends every touch in progress without an Ended phase. Later motion or up events of the same SDL
// fingers find no entry and are ignored, and the mouse needs a new press to start another touch.
void SdlInput::CancelTouches() {
    for (auto& [sdlId, id] : fingers) {
        Input::QueueTouch(id, TouchPhase::Canceled, {});
        ReleaseFinger(id);
    }
    // Cleared after the loop, because erasing entries inside it would invalidate the iteration.
    fingers.clear();
    if (mouseFingerId >= 0) {
        Input::QueueTouch(mouseFingerId, TouchPhase::Canceled, mousePosition);
        ReleaseFinger(mouseFingerId);
        mouseFingerId = -1;
    }
}

// Opens the controllers already attached. Joysticks that SDL has no controller mapping for are
// skipped, as are devices that fail to open.
void SdlInput::OpenControllers() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* gc = SDL_GameControllerOpen(i);
        if (!gc) continue;
        // The loop index is only a position in SDL's current device list; the instance id stays
        // with the device while it is connected, so it is the key.
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
        // SDL counts opens of the same device, so this close only gives back the extra reference
        // and the stored handle stays usable.
        if (controllers.count(id)) {
            SDL_GameControllerClose(gc);
            continue;
        }
        controllers[id] = gc;
        Log::Info(std::string("Game controller connected: ") +
                  (SDL_GameControllerName(gc) ? SDL_GameControllerName(gc) : "unknown"));
        Input::QueueGamepadConnected(true);
    }
}

void SdlInput::CloseControllers() {
    for (auto& [id, gc] : controllers) SDL_GameControllerClose(gc);
    // Tested before the clear, so the disconnect is queued only if something was open, and once
    // however many there were.
    if (!controllers.empty()) Input::QueueGamepadConnected(false);
    controllers.clear();
}

void SdlInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Holding a key makes SDL repeat the down event; only the first press goes through.
            if (e.key.repeat) return;
            const KeyCode key = MapKey(e.key.keysym);
            if (key != KeyCode::None) Input::QueueKey(key, e.type == SDL_KEYDOWN);
            return;
        }
        case SDL_TEXTINPUT:
            // Typed text travels apart from key presses, because layouts, dead keys and input
            // methods can produce characters that no single key stands for.
            Input::QueueText(e.text.text);
            return;
        case SDL_MOUSEMOTION: {
            // SDL also invents mouse events from touches. They are dropped here, and for buttons
            // and the wheel below, so a finger is not reported twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            mousePosition = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            Input::QueueMousePosition(mousePosition);
            // A mouse touch, once begun, follows the pointer even over the UI, since isOverUI is
            // asked only at the press.
            if (mouseFingerId >= 0) Input::QueueTouch(mouseFingerId, TouchPhase::Moved, mousePosition);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            mousePosition = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            // The position is queued ahead of the button, so the click is preceded by the place
            // where it happened.
            Input::QueueMousePosition(mousePosition);
            const int button = MapMouseButton(e.button.button);
            if (button < 0) return;
            Input::QueueMouseButton(button, down);
            if (button != 0 || !mouseAsTouch) return;
            // A press over the UI starts no touch, and its release then finds mouseFingerId at -1
            // and queues none either. With no isOverUI set, presses count as outside the UI.
            if (down && mouseFingerId < 0 && !(isOverUI && isOverUI(mousePosition))) {
                mouseFingerId = AllocateFinger();
                Input::QueueTouch(mouseFingerId, TouchPhase::Began, mousePosition);
            } else if (!down && mouseFingerId >= 0) {
                Input::QueueTouch(mouseFingerId, TouchPhase::Ended, mousePosition);
                ReleaseFinger(mouseFingerId);
                mouseFingerId = -1;
            }
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            // With flipped scrolling SDL reports the opposite sign, so -1.5 is turned back into
            // 1.5. The precise values keep the fractions that smooth wheels and touchpads send.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Input::QueueScroll({e.wheel.preciseX * flip, e.wheel.preciseY * flip});
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, so they scale straight to
            // pixels without FromWindow. At 1920 x 1080, (0.25, 0.25) becomes (480, 810).
            const Vector2 p{e.tfinger.x * static_cast<float>(pixelW),
                            (1.0f - e.tfinger.y) * static_cast<float>(pixelH)};
            const int64_t key = static_cast<int64_t>(e.tfinger.fingerId);
            auto it = fingers.find(key);
            if (e.type == SDL_FINGERDOWN) {
                // A second down for a known finger is ignored; taking another id would overwrite
                // the first one and leave it reserved for good.
                if (it != fingers.end()) return;
                const int id = AllocateFinger();
                fingers[key] = id;
                Input::QueueTouch(id, TouchPhase::Began, p);
            } else if (it != fingers.end()) {
                if (e.type == SDL_FINGERMOTION) {
                    Input::QueueTouch(it->second, TouchPhase::Moved, p);
                } else {
                    // Ended is queued before the id is released, and the entry is erased last
                    // because it still supplies that id.
                    Input::QueueTouch(it->second, TouchPhase::Ended, p);
                    ReleaseFinger(it->second);
                    fingers.erase(it);
                }
            }
            return;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // For this event which is a device index, as SDL_GameControllerOpen expects, while for
            // the removal event it is the instance id and can be looked up directly.
            SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which);
            if (!gc) {
                Log::Warning(std::string("Cannot open game controller: ") + SDL_GetError());
                return;
            }
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
            if (controllers.count(id)) {
                SDL_GameControllerClose(gc);
                return;
            }
            controllers[id] = gc;
            Log::Info(std::string("Game controller connected: ") +
                      (SDL_GameControllerName(gc) ? SDL_GameControllerName(gc) : "unknown"));
            Input::QueueGamepadConnected(true);
            return;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = controllers.find(e.cdevice.which);
            if (it == controllers.end()) return;
            SDL_GameControllerClose(it->second);
            controllers.erase(it);
            // Input hears of a disconnect only when the last controller has gone; removing one of
            // two queues nothing.
            if (controllers.empty()) Input::QueueGamepadConnected(false);
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // Brings SDL's 16-bit value to about -1 to 1, so 16384 gives roughly 0.5. No dead zone
            // is applied here.
            const float raw = static_cast<float>(e.caxis.value) / 32767.0f;
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    Input::QueueGamepadAxis(GamepadAxis::LeftX, raw);
                    break;
                // SDL's Y grows downwards; ours is positive up.
                case SDL_CONTROLLER_AXIS_LEFTY:
                    Input::QueueGamepadAxis(GamepadAxis::LeftY, -raw);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    Input::QueueGamepadAxis(GamepadAxis::RightX, raw);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    Input::QueueGamepadAxis(GamepadAxis::RightY, -raw);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    // Triggers rest at 0 and run to 1, so anything negative is cut off.
                    Input::QueueGamepadAxis(GamepadAxis::TriggerLeft, std::max(0.0f, raw));
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    Input::QueueGamepadAxis(GamepadAxis::TriggerRight, std::max(0.0f, raw));
                    break;
                default:
                    break;
            }
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamepadButton button;
            if (MapButton(e.cbutton.button, button))
                Input::QueueGamepadButton(button, e.type == SDL_CONTROLLERBUTTONDOWN);
            return;
        }
        default:
            return;
    }
}

}  // namespace engine::backend
