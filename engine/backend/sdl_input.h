#pragma once
#include <cstdint>
#include <functional>
#include <map>

#include "engine/math/vector.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine::backend {

// Turns SDL's events into engine::Input's queue: fingers, the mouse (as the pointer and, away
// from the UI, as a finger too), the keyboard and game controllers. Positions become pixels
// from the bottom-left of the drawable area.
class SdlInput {
public:
    SdlInput() = default;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;
    ~SdlInput();

    // Window size in SDL's coordinates and the drawable size in pixels (they differ on high-DPI).
    void SetViewport(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    void Handle(const SDL_Event& event);
    // Opens controllers already plugged in (those plugged in later arrive as events).
    void OpenControllers();
    void CloseControllers();
    // Ends every finger (the window lost focus or closes).
    void CancelTouches();

    // A left-button press also starts a finger, unless isOverUI says the UI is under it.
    bool mouseAsTouch = true;
    std::function<bool(Vector2)> isOverUI;

    // Finger id the mouse is using, or -1.
    int mouseFinger() const { return mouseFingerId; }

private:
    Vector2 FromWindow(float x, float y) const;
    int AllocateFinger();
    void ReleaseFinger(int id);

    int windowW = 1, windowH = 1, pixelW = 1, pixelH = 1;
    std::map<int64_t, int> fingers;
    std::map<int, bool> usedFingerIds;
    int mouseFingerId = -1;
    Vector2 mousePosition;
    std::map<int32_t, _SDL_GameController*> controllers;
};

}  // namespace engine::backend
